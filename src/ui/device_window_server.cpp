// The general tab of a server's settings window: the edition (core or desktop) and out-of-band
// management with its own address.
#include "ui/device_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "orvos/desktop.h"

namespace orv::ui {

namespace {

// Converts with `QString::fromStdString`, which reads the bytes as UTF-8.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

// The out-of-band management record of a server's roles.
Object oobRecord(const model::Device& d) {
  // Returns a copy: the stored record if it is an object, otherwise a disabled record with empty
  // fields. Edits change the copy and write it back through `setRole`.
  if (d.config.serverRoles)
    if (const Value* v = d.config.serverRoles->get("oobManagement"); v && v->isObject()) return v->asObject();
  return Object{{"enabled", false}, {"ipAddress", ""}, {"subnetMask", ""}, {"gateway", ""}};
}

// Replaces a missing or non-object serverRoles with an empty object before setting the key.
void setRole(model::Device& d, std::string_view key, Value value) {
  if (!d.config.serverRoles || !d.config.serverRoles->isObject()) d.config.serverRoles = Object{};
  d.config.serverRoles->asObject().set(key, std::move(value));
}

}  // namespace

// The edition radios write the "edition" role, and the checkbox and each of the three address
// fields rewrite the whole oobManagement record.
QWidget* DeviceWindow::buildServerGeneralTab() {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  // The name lives here when the network tab is not shown.
  if (!m_nameOnNetworkTab) {
    auto* grid = new QGridLayout;
    buildNameField(w, grid, 0);
    m_name->setPlaceholderText("Server-1");
    layout->addLayout(grid);
  }
  auto* edition = new QGroupBox(w);
  edition->setObjectName("editionBox");
  edition->setProperty("textKey", "dev.editie");
  auto* ed = new QVBoxLayout(edition);
  m_core = new QRadioButton(edition);
  m_core->setObjectName("editionCore");
  m_desktop = new QRadioButton(edition);
  m_desktop->setObjectName("editionDesktop");
  m_editionHint = new QLabel(edition);
  m_editionHint->setObjectName("editionHint");
  m_editionHint->setWordWrap(true);
  ed->addWidget(m_core);
  ed->addWidget(m_desktop);
  ed->addWidget(m_editionHint);
  // Only `m_desktop` is connected. The two radios share a parent, so they are auto-exclusive, and
  // choosing core also unchecks desktop, which fires this handler with false.
  connect(m_desktop, &QRadioButton::toggled, this, [this](bool on) {
    if (!m_loading) setRole(m_copy, "edition", on ? "desktop" : "core");
  });
  layout->addWidget(edition);

  auto* oob = new QGroupBox(w);
  oob->setObjectName("oobBox");
  oob->setProperty("textKey", "dev.outOfBandOob");
  auto* grid = new QGridLayout(oob);
  m_oob = new QCheckBox(oob);
  m_oob->setObjectName("oobEnabled");
  m_oob->setProperty("textKey", "dev.oobIngeschakeld");
  grid->addWidget(m_oob, 0, 0, 1, 2);
  connect(m_oob, &QCheckBox::toggled, this, [this](bool on) {
    if (m_loading) return;
    // Read, change one key, write back: the other keys of the record are kept.
    Object r = oobRecord(m_copy);
    r.set("enabled", on);
    setRole(m_copy, "oobManagement", r);
  });
  const char* oobKeys[] = {"ipAddress", "subnetMask", "gateway"};
  const char* oobLabels[] = {"dev.ipAdres", "dev.subnetmasker", "dev.gateway"};
  for (int i = 0; i < 3; ++i) {
    const std::string key = oobKeys[i];
    // The fields go in grid rows 1 to 3, below the checkbox in row 0, and are named "oob_" plus
    // their key.
    QLineEdit* e = field(oob, (std::string("oob_") + key).c_str(), grid, i + 1, oobLabels[i]);
    connect(e, &QLineEdit::textEdited, this, [this, key](const QString& text) {
      if (m_loading) return;
      Object r = oobRecord(m_copy);
      r.set(key, text.trimmed().toStdString());
      setRole(m_copy, "oobManagement", r);
    });
    m_oobFields[key] = e;
  }
  layout->addWidget(oob);
  layout->addStretch(1);
  return w;
}

// Runs only once the tab is built. AD counts as on only when adEnabled is the boolean true; then
// both radios are disabled with a hint. With no stored edition, the hint names the default, where
// any setting other than "desktop" means core. The radios themselves follow
// `orvos::serverEdition`.
void DeviceWindow::loadServerFields() {
  if (!m_core) return;
  const bool ad = m_copy.config.serverRoles && m_copy.config.serverRoles->get("adEnabled") &&
                  m_copy.config.serverRoles->get("adEnabled")->isBool() &&
                  m_copy.config.serverRoles->get("adEnabled")->asBool();
  const Value* stored = m_copy.config.serverRoles ? m_copy.config.serverRoles->get("edition") : nullptr;
  const std::string fallback = m_app.settings().defaultServerEdition == "desktop" ? "desktop" : "core";
  const std::string edition = orvos::serverEdition(m_copy, m_app.settings());
  m_desktop->setChecked(edition == "desktop");
  m_core->setChecked(edition != "desktop");
  m_core->setEnabled(!ad);
  m_desktop->setEnabled(!ad);
  if (ad)
    m_editionHint->setText(t("dev.eenDomainControllerAd"));
  else if (!stored)
    m_editionHint->setText(
        qs(m_app.text({"dev.nuDeStandaardUit",
                       {},
                       {{"edition", fallback == "desktop" ? "dev.desktopBureaubladMetServerbeheer"
                                                          : "dev.coreAlleenEenTerminal"}}})));
  else
    m_editionHint->clear();
  // The hint is hidden whenever it is empty.
  m_editionHint->setVisible(!m_editionHint->text().isEmpty());
  const Object oob = oobRecord(m_copy);
  const Value* enabled = oob.find("enabled");
  // The checkbox is ticked only when "enabled" is the boolean true.
  m_oob->setChecked(enabled && enabled->isBool() && enabled->asBool());
  for (const auto& [key, e] : m_oobFields) {
    const Value* v = oob.find(key);
    // A missing or non-string value leaves the field empty.
    e->setText(v && v->isString() ? qs(v->asString()) : QString());
  }
}

}  // namespace orv::ui

// The canvas's right-click menus: for the canvas, a device, a selection of devices or cables, and the
// cable's properties window that the menu opens.
#include "ui/canvas_view.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "engine/addressing.h"
#include "engine/links.h"
#include "model/ports.h"
#include "ui/canvas_colors.h"
#include "ui/canvas_items.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

void CanvasView::showContextMenu(QPoint viewPos) {
  const QPointF scene = mapToScene(viewPos);
  app::Selection sel = m_app.selection();
  auto contains = [](const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  };
  // A right-click on an item outside the current selection replaces the selection with that item
  // alone, so the menu acts on what was clicked. A click on an item already selected keeps a
  // multi-selection. Devices are checked first, then cables, then annotations.
  if (DeviceItem* d = deviceAt(scene)) {
    if (!contains(sel.devices, d->look().id)) m_app.setSelection({{d->look().id}, {}, {}});
  } else if (CableItem* c = cableAt(scene)) {
    if (!contains(sel.cables, c->id())) m_app.setSelection({{}, {c->id()}, {}});
  } else if (AnnotationItem* a = annotationAt(scene)) {
    if (!contains(sel.annotations, a->id())) m_app.setSelection({{}, {}, {a->id()}});
  }
  // Read again because the lines above may have changed the selection, and every branch below
  // depends on it.
  sel = m_app.selection();
  const model::Document& doc = m_app.document();
  // Menu items read "&" as a shortcut marker; the texts show it as written.
  auto t = [this](const char* key) { return mnemonicSafe(qs(m_app.text({key, {}, {}}))); };
  QMenu menu(this);
  menu.setObjectName("canvasMenu");
  menu.setToolTipsVisible(true);
  // The 24x24 pixmap at pixel ratio 2 is 12x12 logical units; the 8-unit ellipse at (2,2) leaves a
  // margin on each side.
  auto dot = [](const QColor& c) {
    QPixmap pm(24, 24);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QRectF(2, 2, 8, 8));
    return QIcon(pm);
  };
  const std::vector<std::string> devices = sel.devices;
  if (devices.size() == 1) {
    const model::Device* d = doc.findDevice(devices[0]);
    // A device with no power state counts as on, and so does an id that is no longer in the
    // document.
    const std::string power = d ? d->powerState.value_or("on") : "on";
    const char* key = power == "off"       ? "app.uitgeschakeld"
                      : power == "booting" ? "app.opstarten"
                                           : "app.ingeschakeld";
    QAction* a = menu.addAction(dot(power == "off"       ? kStatusRed
                                    : power == "booting" ? kStatusOrange
                                                         : kStatusGreen),
                                t("app.aanUitZetten") + '\t' + t(key));
    a->setObjectName("powerToggle");
    // When task locks are enforced and powerLockRefusal returns a non-empty message, the toggle is
    // greyed out and that message becomes its tooltip.
    const bool locked = m_app.taskLocksEnforced && !engine::powerLockRefusal(doc, devices).empty();
    a->setEnabled(!locked);
    if (locked) a->setToolTip(qs(m_app.text(engine::powerLockRefusal(doc, devices))));
    const std::string id = devices[0];
    connect(a, &QAction::triggered, this, [this, id] { m_app.togglePower(id); });
    menu.addSeparator();
  } else if (devices.size() > 1) {
    QAction* frame = menu.addAction(t("app.kaderZoneOmSelectie"));
    frame->setObjectName("frameAroundSelection");
    connect(frame, &QAction::triggered, this, [this] { m_app.frameAroundSelection(); });
    // These two flags decide which bulk action applies. For example, three devices with one off
    // enable both actions, and all off enables only "on". A device with no power state counts as
    // not off, and ids missing from the document are skipped.
    bool anyOff = false, anyNotOff = false;
    for (const auto& id : devices)
      if (const model::Device* d = doc.findDevice(id)) {
        const bool off = d->powerState == std::optional<std::string>("off");
        anyOff = anyOff || off;
        anyNotOff = anyNotOff || !off;
      }
    QAction* on = menu.addAction(t("app.selectieAanZetten"));
    on->setObjectName("selectionOn");
    on->setEnabled(anyOff);
    connect(on, &QAction::triggered, this,
            [this, devices] { m_app.setPower(devices, model::PowerAction::On); });
    QAction* off = menu.addAction(t("app.selectieUitZetten"));
    off->setObjectName("selectionOff");
    off->setEnabled(anyNotOff);
    connect(off, &QAction::triggered, this,
            [this, devices] { m_app.setPower(devices, model::PowerAction::Off); });
    menu.addSeparator();
  } else if (!sel.cables.empty()) {
    // Each cable kind is paired with its text key. A check mark follows every kind that at least
    // one selected cable has, so a mixed selection can show several marks.
    static const std::pair<const char*, const char*> kKinds[] = {
        {"cat-straight", "app.catRecht"}, {"cat-cross", "app.catGekruist"}, {"fiber", "app.glasvezel"}};
    // Copied so that each action's lambda can capture the ids by value.
    const std::vector<std::string> cables = sel.cables;
    for (const auto& [kind, key] : kKinds) {
      bool has = false;
      for (const auto& id : cables)
        if (const model::Cable* c = doc.findCable(id); c && c->kind == std::optional<std::string>(kind))
          has = true;
      QAction* a = menu.addAction(t(key) + (has ? QString("\t✓") : QString()));
      a->setObjectName(QString("cableKind_") + kind);
      const std::string k = kind;
      connect(a, &QAction::triggered, this, [this, cables, k] { m_app.setCableKind(cables, k); });
    }
    menu.addSeparator();
  }
  // Cut and copy are enabled only when devices are selected; cables or annotations alone leave
  // them greyed out.
  QAction* cut = menu.addAction(t("app.knippen") + '\t' + keysText("Ctrl X"));
  cut->setEnabled(!devices.empty());
  connect(cut, &QAction::triggered, this, [this] { cutSelection(); });
  QAction* copy = menu.addAction(t("app.kopieren") + '\t' + keysText("Ctrl C"));
  copy->setEnabled(!devices.empty());
  connect(copy, &QAction::triggered, this, [this] { m_app.copySelection(); });
  QAction* paste = menu.addAction(t("app.plakken") + '\t' + keysText("Ctrl V"));
  paste->setObjectName("pasteHere");
  paste->setEnabled(!m_app.clipboard().empty());
  // The paste lands at the scene point where the menu was opened, not where the pointer is when
  // the item is chosen.
  connect(paste, &QAction::triggered, this, [this, scene] {
    m_app.paste(model::Point{scene.x(), scene.y()});
  });
  menu.addSeparator();
  QAction* del = menu.addAction(t("app.verwijderen") + '\t' + t("app.delete"));
  del->setObjectName("deleteSelection");
  // Unlike cut and copy, delete is enabled for any non-empty selection, including cables or
  // annotations alone.
  del->setEnabled(!sel.empty());
  connect(del, &QAction::triggered, this, [this] { deleteSelection(); });
  menu.addSeparator();
  QAction* props = menu.addAction(t("app.eigenschappen"));
  props->setObjectName("properties");
  // Properties needs exactly one device and no cables, or exactly one cable and no devices.
  // Selected annotations block neither case.
  const bool oneDevice = devices.size() == 1 && sel.cables.empty();
  const bool oneCable = sel.cables.size() == 1 && devices.empty();
  props->setEnabled(oneDevice || oneCable);
  // Computed before exec because it places both the menu and the cable window opened from it.
  const QPoint global = viewport()->mapToGlobal(viewPos);
  connect(props, &QAction::triggered, this, [this, oneDevice, sel, global] {
    if (oneDevice)
      emit deviceActivated(qs(sel.devices[0]));
    else
      showCableProperties(sel.cables[0], global);
  });
  // exec blocks until an item is chosen or the menu is dismissed, so the triggered lambdas run
  // before this method returns.
  menu.exec(global);
}

// Builds a non-modal window of selectable, read-only rows for one cable. It returns at once if the
// cable is no longer in the document.
void CanvasView::showCableProperties(const std::string& cableId, QPoint globalPos) {
  const model::Cable* c = m_app.document().findCable(cableId);
  if (!c) return;
  const engine::NetworkState& st = m_app.network();
  // An end whose device is missing shows an empty row.
  auto end = [&](const model::PortRef& p) {
    const model::Device* d = m_app.document().findDevice(p.deviceId);
    return d ? qs(d->label + " - " + model::portName(*d, p.portIndex)) : QString();
  };
  auto t = [this](const Message& m) { return qs(m_app.text(m)); };
  auto* dialog = new QDialog(this);
  dialog->setObjectName("cableProperties");
  // With this attribute the dialog deletes itself when closed, so opening it repeatedly does not
  // pile up hidden windows under the view.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(t({"app.kabelEigenschappen", {}, {}}));
  auto* layout = new QVBoxLayout(dialog);
  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight);
  auto row = [&](const char* key, const QString& value, const char* name) {
    auto* label = new QLabel(value, dialog);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    label->setMinimumWidth(260);
    form->addRow(t({key, {}, {}}) + ':', label);
  };
  row("app.kabelVan", end(c->from), "from");
  row("app.kabelNaar", end(c->to), "to");
  row("ui.type", t(engine::cableKindText(*c)), "type");
  row("ui.status", t(engine::cableStatus(st, *c)), "status");
  // Routing reads as manual when the cable has waypoints, and automatic otherwise.
  row("app.kabelRoutering", t({c->waypoints ? "app.kabelHandmatig" : "app.kabelAutomatisch", {}, {}}),
      "routing");
  layout->addLayout(form);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
  buttons->button(QDialogButtonBox::Close)->setText(t({"ui.sluiten", {}, {}}));
  // The Close button emits rejected; reject closes the dialog, and the delete-on-close attribute
  // then frees it.
  connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  layout->addWidget(buttons);
  dialog->adjustSize();
  // Offset 12 units right and down from the click, so the window does not cover the point that was
  // clicked.
  dialog->move(globalPos + QPoint(12, 12));
  dialog->show();
}

}  // namespace orv::ui

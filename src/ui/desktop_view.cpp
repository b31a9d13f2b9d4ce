// The screens of the Desktop tab before the desktop: off and starting, recovery, sign-in and the Core
// console; and the choice between them.
#include "ui/desktop_view.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "engine/links.h"
#include "ui/desktop_apps.h"
#include "ui/desktop_icons.h"
#include "ui/device_window.h"
#include "ui/prompt_view.h"
#include "ui/tool_field.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

/// A column in the middle of a screen, at most `width` wide.
QVBoxLayout* centredColumn(QWidget* page, int width) {
  auto* outer = new QVBoxLayout(page);
  outer->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  auto* column = new QWidget(page);
  column->setMaximumWidth(width);
  column->setObjectName("screenColumn");
  auto* inner = new QVBoxLayout(column);
  inner->setSpacing(10);
  // Stretch 4 against 1 on each side gives the column two thirds of a narrow screen, until it
  // reaches its maximum width.
  row->addWidget(column, 4);
  row->addStretch(1);
  outer->addLayout(row);
  outer->addStretch(1);
  return inner;
}


}  // namespace

// Builds all six screens into one stack, starts two timers, then shows the screen the session asks
// for. m_screen starts as Desktop, so refresh switches only when the session wants another screen.
DesktopView::DesktopView(app::Application& app, DeviceWindow& window)
    : QWidget(nullptr), m_app(app), m_window(window), m_id(window.deviceId()) {
  setObjectName("desktopView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_screens = new QStackedWidget(this);
  m_screens->setObjectName("desktopScreens");
  layout->addWidget(m_screens);
  m_pages[orvos::Screen::Off] = buildOffScreen();
  m_pages[orvos::Screen::Booting] = buildBootingScreen();
  m_pages[orvos::Screen::Recovery] = buildRecoveryScreen();
  m_pages[orvos::Screen::SignIn] = buildSignInScreen();
  m_pages[orvos::Screen::Core] = buildCoreScreen();
  m_pages[orvos::Screen::Desktop] = buildDesktopScreen();
  for (const auto& [screen, page] : m_pages)
    m_screens->addWidget(page);
  // The clock on the taskbar.
  auto* minute = new QTimer(this);
  connect(minute, &QTimer::timeout, this, [this] { updateTaskbar(); });
  // Runs every 15 seconds, so the clock lags a minute change by less than 15 seconds.
  minute->start(15000);
  // Edits in the forms change no document: the bar of unapplied changes looks on its own.
  auto* edits = new QTimer(this);
  // Polls every 400 ms, only while the desktop is visible. It refreshes the control panel's
  // content only while that window is the one shown.
  connect(edits, &QTimer::timeout, this, [this] {
    if (m_screen != orvos::Screen::Desktop || !isVisible()) return;
    updateApplyBar();
    if (m_activeShown != "control") return;
    if (auto it = m_windows.find("control"); it != m_windows.end())
      if (auto* content = qobject_cast<AppContent*>(it->second.content)) content->refresh();
  });
  edits->start(400);
  m_screen = orvos::Screen::Desktop;
  m_screens->setCurrentWidget(m_pages[m_screen]);
  // applyColors needs m_power and m_recPower, so it runs after every screen is built.
  applyColors();
  refresh();
}

DesktopView::~DesktopView() = default;

// Translates a key with no arguments.
QString DesktopView::t(const char* key) const {
  return qs(m_app.text({key, {}, {}}));
}

QString DesktopView::t(const Message& m) const {
  return qs(m_app.text(m));
}

// Null when the document has no device with this id; each update method then returns early.
const model::Device* DesktopView::device() const {
  return m_app.document().findDevice(m_id);
}

// Locked only when locks are enforced and the power-lock check gives a refusal for this device.
bool DesktopView::powerLocked() const {
  return m_app.locksEnforced() && !engine::powerLockRefusal(m_app.document(), {m_id}).empty();
}

// Clearing the signatures and titles forces the sign-in fields, icons, start menu and window
// titles to be rebuilt in the new language.
void DesktopView::retranslate() {
  m_signInFor.clear();
  m_iconsFor.clear();
  m_startMenuFor.clear();
  for (auto& [key, w] : m_windows)
    w.title->clear();
  refresh();
}

void DesktopView::refresh() {
  const auto shown = m_app.desktops().screen(m_id);
  // With no screen from the session, nothing is updated.
  if (!shown) return;
  if (*shown != m_screen) {
    // Focus is restored after the switch only if this view had it, or no widget did.
    const bool wasFocused = isVisible() && (!focusWidget() || isAncestorOf(focusWidget()));
    // The console's prompt closes with the console (a new one starts when it shows again).
    if (m_screen == orvos::Screen::Core && m_corePrompt) {
      m_corePrompt->hide();
      m_corePrompt->deleteLater();
      m_corePrompt = nullptr;
    }
    m_screen = *shown;
    m_screens->setCurrentWidget(m_pages[m_screen]);
    // Clearing the signature refills the sign-in fields each time the screen shows.
    if (m_screen == orvos::Screen::SignIn) m_signInFor.clear();
    if (m_screen == orvos::Screen::Core) {
      // A new prompt is made every time the console shows, placed in the empty area from
      // buildCoreScreen.
      m_corePrompt = new PromptView(m_app, m_id, m_coreArea);
      m_coreArea->layout()->addWidget(m_corePrompt);
      m_corePrompt->show();
    }
    if (wasFocused) focusScreen();
  }
  switch (m_screen) {
    case orvos::Screen::Off:
      updateOff();
      break;
    case orvos::Screen::Booting:
      m_bootText->setText(t("orv.orvosStartOp"));
      break;
    case orvos::Screen::Recovery:
      updateRecovery();
      break;
    case orvos::Screen::SignIn:
      updateSignIn();
      break;
    case orvos::Screen::Core:
      updateCore();
      break;
    case orvos::Screen::Desktop:
      // The desktop's own updates run below, for every screen.
      break;
  }
  // The desktop's windows close when it is no longer shown (a sign-out, a switch-off).
  updateDesktop();
}

// Closes the dialog first, otherwise the start menu. It returns whether it closed either, and
// false off the desktop.
bool DesktopView::dismiss() {
  if (m_screen != orvos::Screen::Desktop) return false;
  const auto& s = m_app.desktops().session(m_id);
  if (s.dialog) {
    m_app.desktops().closeDialog(m_id);
    return true;
  }
  if (s.startMenu) {
    m_app.desktops().setStartMenu(m_id, false);
    return true;
  }
  return false;
}

void DesktopView::focusScreen() {
  // An empty user name gets the focus, otherwise the password.
  if (m_screen == orvos::Screen::SignIn) {
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus();
  } else if (m_screen == orvos::Screen::Core && m_corePrompt) {
    m_corePrompt->setFocus();
  } else if (m_screen == orvos::Screen::Desktop) {
    // The window shown gets focus, or the icon list when no window shows.
    if (QWidget* w = m_area->currentWidget(); w && w != m_icons)
      w->setFocus();
    else
      m_icons->setFocus();
  } else if (m_screen == orvos::Screen::Off) {
    // Booting and recovery give no widget focus here.
    m_power->setFocus();
  }
}

// ---- Off and starting ----

QWidget* DesktopView::buildOffScreen() {
  auto* page = new QWidget;
  page->setObjectName("screenOff");
  QVBoxLayout* col = centredColumn(page, 420);
  m_power = new QToolButton(page);
  m_power->setObjectName("powerButton");
  m_power->setIconSize(QSize(56, 56));
  m_power->setAutoRaise(true);
  m_power->setCursor(Qt::PointingHandCursor);
  connect(m_power, &QToolButton::clicked, this, [this] { m_app.setPower({m_id}, model::PowerAction::On); });
  col->addWidget(m_power, 0, Qt::AlignHCenter);
  m_offText = plainWrappedLabel(page, "offText");
  m_offText->setAlignment(Qt::AlignCenter);
  col->addWidget(m_offText);
  return page;
}

QWidget* DesktopView::buildBootingScreen() {
  auto* page = new QWidget;
  page->setObjectName("screenBooting");
  QVBoxLayout* col = centredColumn(page, 420);
  m_bootText = plainWrappedLabel(page, "bootText");
  m_bootText->setAlignment(Qt::AlignCenter);
  col->addWidget(m_bootText);
  auto* busy = new QProgressBar(page);
  // A range of 0 to 0 makes the bar a busy indicator with no value.
  busy->setRange(0, 0);
  busy->setTextVisible(false);
  busy->setMaximumHeight(6);
  col->addWidget(busy);
  return page;
}

void DesktopView::updateOff() {
  const model::Device* d = device();
  if (!d) return;
  // The label comes first, then the translated text.
  m_offText->setText(qs(d->label + " ") + t("orv.staatUitKlikOp"));
  const bool locked = powerLocked();
  m_power->setEnabled(!locked);
  // The tooltip is Dutch in every language, as on the device.
  m_power->setToolTip(locked ? t("orv.deAanUitKnop") : qs(d->label + " aanzetten"));
  // The accessible name repeats the tooltip.
  m_power->setAccessibleName(m_power->toolTip());
}

// ---- Recovery ----

QWidget* DesktopView::buildRecoveryScreen() {
  auto* page = new QWidget;
  page->setObjectName("screenRecovery");
  QVBoxLayout* col = centredColumn(page, 620);
  m_recTitle = plainWrappedLabel(page, "recoveryTitle");
  m_recHeadline = plainWrappedLabel(page, "recoveryHeadline");
  QFont big = m_recHeadline->font();
  // The headline is 1.6 times the base size.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  m_recHeadline->setFont(big);
  m_recText = plainWrappedLabel(page, "recoveryText");
  m_recMissing = plainWrappedLabel(page, "recoveryMissing");
  m_recHint = plainWrappedLabel(page, "recoveryHint");
  m_recBusy = plainWrappedLabel(page, "recoveryBusy");
  m_recProgress = new QProgressBar(page);
  m_recProgress->setObjectName("recoveryProgress");
  // Repair progress runs from 0 to 100.
  m_recProgress->setRange(0, 100);
  m_recProgress->setTextVisible(false);
  for (QWidget* w : std::initializer_list<QWidget*>{m_recTitle, m_recHeadline, m_recText, m_recMissing, m_recHint,
                                                    m_recBusy, m_recProgress})
    col->addWidget(w);
  auto* buttons = new QHBoxLayout;
  m_repair = new QPushButton(page);
  m_repair->setObjectName("repairButton");
  connect(m_repair, &QPushButton::clicked, this, [this] { m_app.desktops().startRepair(m_id); });
  m_recPower = new QToolButton(page);
  m_recPower->setObjectName("recoveryPowerButton");
  m_recPower->setIconSize(QSize(24, 24));
  connect(m_recPower, &QToolButton::clicked, this, [this] { m_app.setPower({m_id}, model::PowerAction::Off); });
  buttons->addWidget(m_repair);
  buttons->addStretch(1);
  buttons->addWidget(m_recPower);
  col->addSpacing(8);
  col->addLayout(buttons);
  return page;
}

void DesktopView::updateRecovery() {
  const model::Device* d = device();
  if (!d) return;
  const auto lines = orvos::recoveryLines(*d, m_app.language());
  QLabel* labels[] = {m_recTitle, m_recHeadline, m_recText, m_recMissing, m_recHint};
  // The first five lines fill the labels in order; missing lines leave labels empty, and lines
  // beyond five are not shown.
  for (std::size_t i = 0; i < 5; ++i)
    labels[i]->setText(i < lines.size() ? qs(lines[i]) : QString());
  const auto& s = m_app.desktops().session(m_id);
  const bool busy = s.repair.has_value();
  m_recBusy->setVisible(busy);
  m_recProgress->setVisible(busy);
  if (busy) {
    // The progress reaches the message as text, e.g. "40".
    m_recBusy->setText(t({"orv.fsRecoveryBusy", {{"progress", std::to_string(*s.repair)}}, {}}));
    m_recProgress->setValue(*s.repair);
  }
  m_repair->setText(mnemonicSafe(t("orv.fsRecoveryRepair")));
  const bool locked = powerLocked();
  // Repair is disabled while a repair runs; the power button is also disabled when locked.
  m_repair->setEnabled(!busy);
  m_recPower->setEnabled(!busy && !locked);
  m_recPower->setToolTip(locked ? t("orv.deAanUitKnop") : qs(d->label + " afsluiten"));
  m_recPower->setAccessibleName(m_recPower->toolTip());
}

// ---- Sign-in ----

QWidget* DesktopView::buildSignInScreen() {
  auto* page = new QWidget;
  page->setObjectName("screenSignIn");
  QVBoxLayout* col = centredColumn(page, 380);
  auto* card = new QFrame(page);
  card->setObjectName("signInCard");
  auto* box = new QVBoxLayout(card);
  box->setContentsMargins(24, 20, 24, 20);
  box->setSpacing(8);
  m_signInHeading = plainWrappedLabel(card, "signInHeading");
  QFont big = m_signInHeading->font();
  big.setPointSizeF(big.pointSizeF() * 1.5);
  big.setBold(true);
  m_signInHeading->setFont(big);
  m_signInHeading->setAlignment(Qt::AlignCenter);
  box->addWidget(m_signInHeading);
  m_user = new QLineEdit(card);
  m_user->setObjectName("signInUser");
  m_password = new QLineEdit(card);
  m_password->setObjectName("signInPassword");
  m_password->setEchoMode(QLineEdit::Password);
  box->addWidget(m_user);
  box->addWidget(m_password);
  m_signInButton = new QPushButton(card);
  m_signInButton->setObjectName("signInButton");
  box->addWidget(m_signInButton);
  m_signInText = plainWrappedLabel(card, "signInText");
  m_signInHint = plainWrappedLabel(card, "signInHint");
  m_signInError = plainWrappedLabel(card, "signInError");
  m_signInError->setStyleSheet("color: #dc2626;");
  box->addWidget(m_signInText);
  box->addWidget(m_signInHint);
  box->addWidget(m_signInError);
  col->addWidget(card);
  connect(m_signInButton, &QPushButton::clicked, this, [this] { submitSignIn(); });
  // Enter in either field submits, as the button does.
  runOnEnter(m_user, [this] { submitSignIn(); });
  runOnEnter(m_password, [this] { submitSignIn(); });
  return page;
}

void DesktopView::submitSignIn() {
  // While a sign-in is pending, further submits are ignored, including those from Enter, which
  // still fires while the fields are read-only.
  if (m_app.desktops().session(m_id).pendingSignIn) return;
  m_app.desktops().signIn(m_id, m_user->text().toStdString(), m_password->text().toStdString());
}

void DesktopView::updateSignIn() {
  const model::Device* d = device();
  if (!d) return;
  const auto& s = m_app.desktops().session(m_id);
  // Filled once each time the screen shows: a server in a workgroup suggests its local Administrator.
  const std::string signature = d->label + "|" + orvos::deviceDomain(*d);
  if (m_signInFor != signature) {
    m_signInFor = signature;
    // "Administrator" is prefilled only for a server that is neither joined nor a domain
    // controller; otherwise the field empties.
    m_user->setText(d->type == model::DeviceType::SERVER && !orvos::isJoined(*d) && !orvos::isDomainController(*d)
                        ? QStringLiteral("Administrator")
                        : QString());
    m_password->clear();
    // The error already present counts as seen, so it does not clear the password again later.
    m_shownError = s.signInError;
  }
  // A refused sign-in empties the password; the user name stays.
  if (!(s.signInError == m_shownError)) {
    m_shownError = s.signInError;
    if (!s.signInError.empty()) m_password->clear();
  }
  m_signInHeading->setText(qs(d->label));
  const auto [text, hint] = orvos::signInTexts(*d, m_app.language());
  m_signInText->setText(qs(text));
  m_signInHint->setText(qs(hint));
  m_signInError->setText(s.signInError.empty() ? QString() : t(s.signInError));
  m_signInError->setVisible(!s.signInError.empty());
  m_user->setPlaceholderText(t("orv.gebruikersnaam"));
  m_password->setPlaceholderText(t("orv.wachtwoord"));
  m_user->setAccessibleName(t("orv.gebruikersnaam"));
  m_password->setAccessibleName(t("orv.wachtwoord"));
  m_signInButton->setText(mnemonicSafe(t("orv.aanmelden")));
  // While waiting, the button is disabled and the fields are read-only.
  const bool waiting = s.pendingSignIn.has_value();
  m_signInButton->setEnabled(!waiting);
  m_user->setReadOnly(waiting);
  m_password->setReadOnly(waiting);
}

// ---- Core console ----

QWidget* DesktopView::buildCoreScreen() {
  auto* page = new QWidget;
  page->setObjectName("screenCore");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QFrame(page);
  bar->setObjectName("coreBar");
  bar->setStyleSheet("QFrame#coreBar { background: #1e293b; } QFrame#coreBar QLabel { color: #e2e8f0; }");
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(10, 6, 10, 6);
  m_coreStatus = new QLabel(bar);
  m_coreStatus->setObjectName("coreStatus");
  m_coreStatus->setTextFormat(Qt::PlainText);
  m_coreSignOut = new QPushButton(bar);
  m_coreSignOut->setObjectName("coreSignOut");
  connect(m_coreSignOut, &QPushButton::clicked, this, [this] { m_app.desktops().signOut(m_id); });
  row->addWidget(m_coreStatus, 1);
  row->addWidget(m_coreSignOut);
  layout->addWidget(bar);
  // Empty until refresh adds a prompt on entering the console.
  m_coreArea = new QWidget(page);
  auto* area = new QVBoxLayout(m_coreArea);
  area->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_coreArea, 1);
  return page;
}

void DesktopView::updateCore() {
  const model::Device* d = device();
  if (!d) return;
  const auto who = m_app.desktops().signedIn(m_id);
  // With nobody signed in, the status names "Administrator".
  m_coreStatus->setText(t({"orv.orvosServerCore", {{"label", d->label}, {"user", who ? who->user : "Administrator"}}, {}}));
  m_coreSignOut->setText(mnemonicSafe(t("orv.afmelden")));
  // The prompt exists only while the console shows.
  if (m_corePrompt) m_corePrompt->refresh();
}

}  // namespace orv::ui

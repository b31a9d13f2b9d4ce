#include "ui/notice_area.h"

#include <algorithm>

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "i18n/catalog.h"

namespace orv::ui {

namespace {
constexpr int kMargin = 20;
constexpr int kGap = 8;
constexpr int kMaxWidth = 420;

QString keyText(const app::Application& app, const char* key) {
  return QString::fromStdString(i18n::translate(app.language(), key));
}
}  // namespace

NoticeArea::NoticeArea(app::Application& app, QWidget* anchor)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_app(app),
      m_anchor(anchor) {
  setObjectName("noticeArea");
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(kGap);
  m_expiry.setSingleShot(true);
  // A coarse timer may fire up to 5 % early; a precise one is closer, and an early one still reschedules.
  m_expiry.setTimerType(Qt::PreciseTimer);
  connect(&m_expiry, &QTimer::timeout, this, [this] {
    m_app.notices().expire(now());
    // A timer may fire a little early: whatever is still due gets a new timer.
    scheduleExpiry();
  });
  if (m_anchor) m_anchor->installEventFilter(this);
  m_app.notices().onChanged = [this] { refresh(); };
}

std::int64_t NoticeArea::now() const {
  return m_app.wallClockMs ? m_app.wallClockMs() : m_app.nowMs();
}

bool NoticeArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_anchor &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show))
    reposition();
  if (watched == m_anchor && event->type() == QEvent::Hide) hide();
  return QWidget::eventFilter(watched, event);
}

void NoticeArea::refresh() {
  auto* layout = static_cast<QVBoxLayout*>(this->layout());
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const auto& settings = m_app.settings();
  for (const auto& n : m_app.notices().shown()) {
    const bool warning = n.kind == app::NoticeKind::Warning;
    auto colors = app::noticeColors(warning ? settings.toastWarningColor : settings.toastNoticeColor);
    auto* box = new QFrame(this);
    box->setObjectName(warning ? "warningNotice" : "notice");
    box->setMaximumWidth(kMaxWidth);
    box->setStyleSheet(
        QString("QFrame#%1 { background: %2; border-radius: 8px; } QLabel, QToolButton { color: %3; "
                "background: transparent; border: none; }")
            .arg(box->objectName(), colors.background, colors.text));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    auto* icon = new QLabel(warning ? QString::fromUtf8("\u26a0") : QString::fromUtf8("\u2714"), box);
    icon->setAlignment(Qt::AlignTop);
    QFont big = icon->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    icon->setFont(big);
    auto* text = new QLabel(QString::fromStdString(n.text), box);
    text->setObjectName("noticeText");
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    text->setMaximumWidth(kMaxWidth - 80);
    // A wrapping label has no width of its own: give it the width of its text (up to the maximum) so the
    // notice's size, and with it its place, is known before it is shown.
    text->setMinimumWidth(
        std::min(QFontMetrics(text->font()).horizontalAdvance(text->text()) + 4, kMaxWidth - 80));
    auto* close = new QToolButton(box);
    close->setObjectName("noticeClose");
    close->setText(QString::fromUtf8("\u00d7"));
    close->setToolTip(keyText(m_app, "ui.sluiten"));
    close->setAccessibleName(keyText(m_app, "ui.meldingSluiten"));
    close->setCursor(Qt::PointingHandCursor);
    const auto number = n.number;
    connect(close, &QToolButton::clicked, this, [this, number] { m_app.notices().close(number); });
    row->addWidget(icon);
    row->addWidget(text, 1);
    row->addWidget(close, 0, Qt::AlignTop);
    box->setAccessibleName(QString::fromStdString(n.text));
    box->setAccessibleDescription(warning ? "alert" : "status");
    layout->addWidget(box, 0, Qt::AlignRight);
    if (isVisible() || !m_app.notices().shown().empty()) {
      QAccessibleEvent ev(box, warning ? QAccessible::Alert : QAccessible::NameChanged);
      QAccessible::updateAccessibility(&ev);
    }
  }
  if (m_app.notices().shown().empty()) {
    hide();
  } else {
    reposition();
    show();
    raise();
    // Showing may still change the size (fonts of the style sheet); the corner stays where it was put.
    reposition();
  }
  scheduleExpiry();
}

void NoticeArea::reposition() {
  if (!m_anchor || m_placing) return;
  m_placing = true;
  // The style sheet decides fonts and margins: polish first, then measure, then place.
  ensurePolished();
  if (layout()) layout()->activate();
  const QRect area(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
  const QSize hint = sizeHint();
  const int width = std::max(1, std::min(hint.width(), area.width() - 2 * kMargin));
  int height =
      layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : hint.height();
  height = std::max(1, std::min(height, area.height() - 2 * kMargin));
  setGeometry(area.right() - kMargin - width + 1, area.bottom() - kMargin - height + 1, width, height);
  m_placing = false;
}

void NoticeArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A size chosen by the window system or by a late layout keeps the bottom right corner in place.
  reposition();
}

void NoticeArea::scheduleExpiry() {
  std::int64_t next = m_app.notices().nextExpiryMs();
  if (next < 0) {
    m_expiry.stop();
    return;
  }
  // Long waits go in steps; every step that finds nothing due sets the next one.
  m_expiry.start(static_cast<int>(std::clamp<std::int64_t>(next - now(), 0, 60'000)));
}

}  // namespace orv::ui

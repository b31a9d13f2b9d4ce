#include "ui/page_view.h"

#include <QRegularExpression>
#include <QUrl>

namespace orv::ui {

QString cappedPageHtml(const QString& html, bool* cut) {
  QByteArray bytes = html.toUtf8();
  const bool tooLarge = bytes.size() > kPageSizeCap;
  if (tooLarge) {
    bytes.truncate(kPageSizeCap);
    // Not in the middle of a character.
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0xC0) == 0x80)
      bytes.chop(1);
    if (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.back()) & 0x80)) bytes.chop(1);
  }
  if (cut) *cut = tooLarge;
  return QString::fromUtf8(bytes);
}

QString safePageHtml(const QString& html, bool* cut) {
  QString out = cappedPageHtml(html, cut);
  // Scripts never run here; their text is not shown either (also when the closing tag is missing).
  static const QRegularExpression script(
      QStringLiteral("<script\\b[^>]*>.*?(</script\\s*>|$)"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  out.remove(script);
  return out;
}

PageView::PageView(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setReadOnly(true);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    const QString address = url.toString();
    // A jump inside the page goes nowhere else.
    if (address.isEmpty() || address.startsWith('#')) return;
    emit linkChosen(address);
  });
}

bool PageView::showPage(const QString& html) {
  bool cut = false;
  setHtml(safePageHtml(html, &cut));
  return cut;
}

QVariant PageView::loadResource(int, const QUrl& name) {
  // The page's own inline data may be shown; images, style sheets and anything else it names stay
  // unloaded. An empty answer (not a null one) keeps the document from reading local files itself.
  if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0) return {};
  return QByteArray();
}

}  // namespace orv::ui

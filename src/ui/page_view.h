#pragma once
// A web page of the simulation, shown safely: the HTML comes from other people's files, so nothing in it
// runs or loads (no scripts, no images, style sheets or frames from the network or the disk), a clicked
// link is handed to the simulated browser only, and a page beyond the size cap is cut with a note.
#include <QTextBrowser>

namespace orv::ui {

inline constexpr int kPageSizeCap = 256 * 1024;  // bytes of HTML that are rendered

class PageView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit PageView(QWidget* parent = nullptr);
  /// Shows a page; returns whether it was cut at the size cap.
  bool showPage(const QString& html);

 signals:
  /// A link was clicked: its address, for the simulated browser to open.
  void linkChosen(const QString& address);

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
};

/// The page's HTML within the cap (cut at a character boundary).
QString cappedPageHtml(const QString& html, bool* cut = nullptr);
/// The page's HTML within the cap and without its scripts.
QString safePageHtml(const QString& html, bool* cut = nullptr);

}  // namespace orv::ui

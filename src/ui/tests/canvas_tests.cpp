// The canvas editor driven as a user drives it: mouse and keys on the window.
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionGraphicsItem>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <map>

#include "app/application.h"
#include "app/language.h"
#include "ui/annotation_style_bar.h"
#include "ui/canvas_items.h"
#include "ui/canvas_view.h"
#include "ui/ip_table_window.h"
#include "ui/main_window.h"
#include "ui/tab_strip.h"
#include "ui/theme.h"
#include "ui/toolbox.h"

namespace orv::ui {
namespace {

// Every test gets a fresh application and a shown main window. Settings and language read from the
// same in-memory store, so a settings update made in a test reaches the window. Notices are
// collected in a vector instead of being shown.
struct Editor : ::testing::Test {
  // Must stay declared before settings and language: members are built in declaration order, and
  // both take this store's address in their initialisers.
  app::MemoryStore store;
  app::GlobalSettingsProvider settings{&store};
  app::LanguageService language{&store};
  // Held by pointer so SetUp can build them after the providers exist and TearDown can choose the
  // order they are destroyed in.
  std::unique_ptr<app::Application> app;
  std::unique_ptr<MainWindow> window;
  std::vector<app::Notice> notices;

  void SetUp() override {
    app = std::make_unique<app::Application>(settings, i18n::Lang::En, 1);
    // Notices are recorded rather than shown; lastWarning reads the newest one.
    app->onNotice = [this](const app::Notice& n) { notices.push_back(n); };
    window = std::make_unique<MainWindow>(*app, language);
    // Showing the window and running the event loop gives the canvas a real size and layout before
    // any test maps scene points to viewport pixels.
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    // The window was built from *app, so it is destroyed first; the reverse order would leave the
    // window referring to an application that no longer exists.
    window.reset();
    app.reset();
  }
  CanvasView* canvas() { return window->canvas(); }
  QWidget* viewport() { return canvas()->viewport(); }
  // The mapping depends on the current zoom and scroll, so it is recomputed for every event rather
  // than cached.
  QPoint at(QPointF scene) { return canvas()->mapFromScene(scene); }
  // Returns the new device's id by dereferencing the optional from placeDevice; every caller
  // expects the placement to succeed.
  std::string place(const char* key, double x, double y) { return *app->placeDevice(key, x, y); }
  // A reference into the live document; tests that need values from before an edit copy the
  // device, as the drag tests do with `before`.
  const model::Device& device(const std::string& id) { return *app->document().findDevice(id); }
  // A press, moves in steps and a release, as a hand makes them.
  void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
    // The pointer moves a quarter of the way at a time. From (300,300) to (347,362) it passes
    // (311.75,315.5), (323.5,331) and (335.25,346.5), then reaches (347,362) itself, so the
    // release adds no travel of its own.
    QTest::mousePress(viewport(), Qt::LeftButton, mods, at(from));
    for (int i = 1; i <= 4; ++i) {
      const QPointF p = from + (to - from) * (i / 4.0);
      // Built by hand so that each move reports the left button as held and carries the modifiers,
      // as a real drag does between its press and release.
      QMouseEvent move(QEvent::MouseMove, at(p), viewport()->mapToGlobal(at(p)), Qt::NoButton, Qt::LeftButton,
                       mods);
      QApplication::sendEvent(viewport(), &move);
    }
    QTest::mouseRelease(viewport(), Qt::LeftButton, mods, at(to));
  }
  // An empty string when nothing was reported; otherwise the newest notice's message as the
  // application renders it.
  std::string lastWarning() { return notices.empty() ? std::string() : app->text(notices.back().message); }
};

TEST_F(Editor, ToolboxClickPlacesAtTheViewCentreAndSteersClearOfDevices) {
  QToolButton* pc = window->toolbox()->itemButton("pc");
  ASSERT_TRUE(pc);
  // Two clicks place two PCs. The second must step away from the first, which sits at the view
  // centre.
  pc->click();
  pc->click();
  // The labels number per kind in placement order.
  ASSERT_EQ(app->document().devices.size(), 2u);
  const auto& a = app->document().devices[0];
  const auto& b = app->document().devices[1];
  EXPECT_EQ(a.label, "PC-1");
  EXPECT_EQ(b.label, "PC-2");
  // One step of 40 still leaves it nearer than 46 in both directions, so it steps twice.
  EXPECT_EQ(b.x - a.x, 80);
  EXPECT_EQ(b.y - a.y, 80);
  // The first device lands inside the visible area, has its own item on the canvas, and hides the
  // empty-canvas hint.
  EXPECT_TRUE(canvas()->visibleRect().contains(QPointF(a.x, a.y)));
  EXPECT_TRUE(canvas()->deviceItem(a.id));
  EXPECT_FALSE(canvas()->emptyHint()->isVisible());
}

TEST_F(Editor, TheEleventhTabIsRefusedFromTheTabBar) {
  // Nine clicks plus the tab every workspace starts with give ten tabs, which is the limit named
  // in the warning below.
  for (int i = 0; i < 9; ++i)
    window->tabStrip()->newTabButton()->click();
  EXPECT_EQ(app->activeWorkspace().tabs.size(), 10u);
  // The eleventh click changes nothing except the notice.
  window->tabStrip()->newTabButton()->click();
  EXPECT_EQ(app->activeWorkspace().tabs.size(), 10u);
  EXPECT_EQ(
      lastWarning(),
      "This workspace is full: at most 10 tabs. Close a tab or create a new workspace. You set the maximum "
      "in Options > Settings > Tab.");
  // Once events are processed, the strip still has a chip for the active tab after the refusal.
  QApplication::processEvents();
  EXPECT_TRUE(window->tabStrip()->tabChip(app->activeTab().id));
}

TEST_F(Editor, TabChipsRenameInPlaceAndShowTheUnsavedMarker) {
  // Renaming first means both duplicates derive their names from "Lab". The expectation fixes both
  // the names and the order the three tabs end up in.
  app->renameTab(app->activeTab().id, "Lab");
  app->duplicateTab(app->activeTab().id);
  app->switchTab("tab1");
  app->duplicateTab("tab1");
  QApplication::processEvents();
  std::vector<std::string> names;
  for (const auto& t : app->activeWorkspace().tabs)
    names.push_back(t.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Lab", "Lab (Copy 2)", "Lab (Kopie)"}));

  Chip* chip = window->tabStrip()->tabChip("tab1");
  ASSERT_TRUE(chip);
  // A double-click opens the chip's in-place editor.
  QTest::mouseDClick(chip, Qt::LeftButton);
  ASSERT_TRUE(chip->renaming());
  // Return stores the text with its surrounding spaces removed, as the expected name shows.
  chip->editor()->setText("  Router lab  ");
  QTest::keyClick(chip->editor(), Qt::Key_Return);
  EXPECT_EQ(app->findTab("tab1")->name, "Router lab");
  QTest::mouseDClick(chip, Qt::LeftButton);
  chip->editor()->setText("Other");
  // Escape discards the edit, so the name from the earlier rename stays.
  QTest::keyClick(chip->editor(), Qt::Key_Escape);
  EXPECT_EQ(app->findTab("tab1")->name, "Router lab");

  // A placed device makes the active tab unsaved.
  place("pc", 200, 200);
  QApplication::processEvents();
  // Looked up by the active tab's id, which after the duplications need not be tab1.
  chip = window->tabStrip()->tabChip(app->activeTab().id);
  // isVisibleTo checks against the chip alone, so the marker counts as shown even if an ancestor
  // further up were hidden.
  EXPECT_TRUE(chip->findChild<QLabel*>("unsavedMarker")->isVisibleTo(chip));
  EXPECT_EQ(chip->findChild<QLabel*>("unsavedMarker")->toolTip(), "Unsaved changes");
}

// How well the drawn content of `part` stands out from its own background: the contrast of its most
// distinct pixel against its most common colour, as the tab strip draws them.
double drawnContrast(QWidget* strip, QWidget* part) {
  // The whole strip is rendered, and only the part's rectangle is read from the image, so the
  // result covers the colours the strip really paints behind the part.
  const QImage image = strip->grab().toImage();
  const QRect r(part->mapTo(strip, QPoint(0, 0)), part->size());
  std::map<QRgb, int> counts;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      ++counts[image.pixel(x, y)];
  // The most frequent colour counts as the background. Only a strictly larger count replaces it,
  // and the map iterates by colour value, so a tie keeps the lower value.
  QRgb background = 0;
  int most = 0;
  for (auto [rgb, n] : counts)
    if (n > most) most = n, background = rgb;
  // Starts at 1, the ratio of a colour with itself, so a part painted in one colour returns 1. A
  // label of 100 pixels with 90 in the background colour returns the ratio of its most distinct
  // text pixel against that background.
  double best = 1;
  for (auto [rgb, n] : counts)
    best = std::max(best, contrastRatio(QColor(rgb), QColor(background)));
  return best;
}

TEST_F(Editor, ChipsAndTabsStayReadableInEveryStateAndTheme) {
  // Both workspaces unsaved; the second was active before the first came back, and so was the second
  // tab of the first workspace: their chips must lose the active look.
  // The strip follows each step as it would when a user takes them one by one.
  auto step = [](auto&& action) {
    action();
    QApplication::processEvents();
  };
  // The PC makes the first workspace's tab1 unsaved; the new tab is made and left, so it was
  // active before tab1 came back.
  place("pc", 200, 200);
  step([&] { app->newTab(); });
  step([&] { app->switchTab("tab1"); });
  const std::string first = app->activeWorkspace().workspace.id;
  step([&] { app->newWorkspace(); });
  const std::string second = app->activeWorkspace().workspace.id;
  // The second workspace gets its own unsaved PC before the first is shown again.
  step([&] { place("pc", 200, 200); });
  step([&] { app->switchWorkspace(first); });
  // Three themes, each light and dark: six passes over the same chips.
  const struct {
    const char* theme;
    bool dark;
  } cases[] = {{"it", false}, {"it", true}, {"scifi", false}, {"scifi", true}, {"orv", false}, {"orv", true}};
  TabStrip* strip = window->tabStrip();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.theme) + (c.dark ? " dark" : " light"));
    // The settings change goes through the shared provider; the following event round lets the
    // strip restyle before it is grabbed.
    settings.updateSettings(Object{{"activeTheme", c.theme}, {"darkMode", c.dark}});
    QApplication::processEvents();
    for (const std::string& id : {first, second}) {
      SCOPED_TRACE(id);
      Chip* chip = strip->workspaceChip(id);
      ASSERT_TRUE(chip);
      // In each workspace chip, the name, the count and the unsaved marker must all be visible and
      // stand out at a ratio of at least 3.
      for (const char* part : {"chipName", "chipCount", "unsavedMarker"}) {
        auto* label = chip->findChild<QLabel*>(part);
        ASSERT_TRUE(label && label->isVisibleTo(chip)) << part;
        EXPECT_GE(drawnContrast(strip, label), 3.0) << part;
      }
    }
    // Every tab chip of the shown workspace is checked, including the inactive second tab.
    for (const auto& tab : app->activeWorkspace().tabs) {
      SCOPED_TRACE(tab.id);
      Chip* chip = strip->tabChip(tab.id);
      ASSERT_TRUE(chip);
      EXPECT_GE(drawnContrast(strip, chip->label()), 3.0);
      // Only the shown tab is bold.
      EXPECT_EQ(chip->label()->font().bold(), tab.id == "tab1");
    }
    // Only tab1 has a placed device, so its chip is the one whose unsaved marker is measured.
    Chip* shown = strip->tabChip("tab1");
    EXPECT_GE(drawnContrast(strip, shown->findChild<QLabel*>("unsavedMarker")), 3.0);
  }
}

TEST_F(Editor, ManyTabsShortenAndScrollWithoutHidingTheirNames) {
  // Raised so that the 40-tab case is not refused by the limit of ten seen in the tab test above.
  settings.updateSettings(Object{{"maxTabsPerWorkspace", 40}});
  // Ten tabs fit at both widths without arrows; forty tabs at 1080 need scrolling.
  const struct {
    int tabs, width;
    bool arrows;
  } cases[] = {{10, 1366, false}, {10, 1080, false}, {40, 1080, true}};
  TabStrip* strip = window->tabStrip();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.tabs) + " tabs at " + std::to_string(c.width));
    // The cases share one workspace, so the second case reuses the first case's ten tabs and the
    // third adds thirty more.
    window->resize(c.width, 800);
    while (static_cast<int>(app->activeWorkspace().tabs.size()) < c.tabs)
      app->newTab();
    QApplication::processEvents();
    // The row that holds the chips; its width is the room the chips must stay inside.
    QWidget* row = strip->newTabButton()->parentWidget();
    auto check = [&](bool activeInView) {
      int shown = 0;
      for (const auto& tab : app->activeWorkspace().tabs) {
        Chip* chip = strip->tabChip(tab.id);
        ASSERT_TRUE(chip);
        // Chips scrolled out of view are skipped; only shown chips are measured.
        if (!chip->isVisibleTo(strip)) continue;
        ++shown;
        SCOPED_TRACE(tab.name);
        // Inside the strip, and the name ends before the close button starts.
        EXPECT_LE(chip->geometry().right(), row->width());
        EXPECT_LE(chip->label()->geometry().right(), chip->closeButton()->geometry().left());
        EXPECT_GT(chip->label()->width(), 0);
      }
      // After adding tabs the newest one is active, so it must be in view. After scrolling back to
      // the start it need not be.
      if (activeInView) {
        EXPECT_TRUE(strip->tabChip(app->activeTab().id)->isVisibleTo(strip));
      }
      // Arrows appear exactly when some chips are hidden: with ten tabs every chip is shown, with
      // forty some are not.
      EXPECT_EQ(shown < c.tabs, c.arrows);
    };
    check(true);
    EXPECT_EQ(strip->scrollRightButton()->isVisibleTo(strip), c.arrows);
    if (!c.arrows) continue;
    // The newest tab is shown, so the strip sits at its end; the left arrow walks back to the first tab.
    EXPECT_FALSE(strip->scrollRightButton()->isEnabled());
    // At most one click per tab, so the loop ends even if the left arrow never becomes disabled.
    for (int i = 0; i < c.tabs && strip->scrollLeftButton()->isEnabled(); ++i)
      strip->scrollLeftButton()->click();
    EXPECT_TRUE(strip->tabChip(app->activeWorkspace().tabs.front().id)->isVisibleTo(strip));
    EXPECT_TRUE(strip->scrollRightButton()->isEnabled());
    check(false);
  }
}

TEST_F(Editor, ClosingAnUnsavedTabAsksAndCancelKeepsIt) {
  app->newTab();
  place("pc", 200, 200);
  const std::string id = app->activeTab().id;
  int asked = 0;
  // The answer codes as used here: 2 keeps the tab, 1 closes it without saving, 0 saves and then
  // closes.
  window->askUnsaved = [&](const QString& text, bool) {
    ++asked;
    // The question must name the tab being closed.
    EXPECT_TRUE(text.contains("Netwerk 2"));
    return 2;
  };
  window->closeTab(id, false);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(app->findTab(id));
  window->askUnsaved = [&](const QString&, bool) { return 1; };
  window->closeTab(id, false);
  EXPECT_FALSE(app->findTab(id));
  // With the new tab gone, tab1 is active again.
  EXPECT_EQ(app->activeTab().id, "tab1");
  // "Save & Close" closes only when the save succeeds.
  app->newTab();
  place("pc", 200, 200);
  const std::string other = app->activeTab().id;
  window->askUnsaved = [&](const QString&, bool) { return 0; };
  // An empty path stands for a cancelled save dialog: nothing is saved, so the tab must stay open.
  window->askSavePath = [](const QString&, const QString&, const QString&) { return QString(); };
  window->closeTab(other, false);
  EXPECT_TRUE(app->findTab(other));
  // A real path in the temp folder; the file must exist once the tab is closed, and it is removed
  // afterwards.
  const QString path = QDir::temp().filePath("orv-close-save.orv");
  window->askSavePath = [&](const QString&, const QString&, const QString&) { return path; };
  window->closeTab(other, false);
  EXPECT_FALSE(app->findTab(other));
  EXPECT_TRUE(QFile::exists(path));
  QFile::remove(path);
}

TEST_F(Editor, DraggingADeviceMovesItOnTheGridAsOneUndoStep) {
  const std::string id = place("pc", 300, 300);
  const model::Device before = device(id);
  // The pointer travels 47 across and 62 down.
  drag(QPointF(300, 300), QPointF(347, 362));
  const model::Device& after = device(id);
  // y comes to 360, and x moves by exactly 40 rather than 47.
  EXPECT_EQ(after.y, 360);  // snapped to the grid
  EXPECT_NEAR(after.x, before.x + 40, 1e-9);
  ASSERT_TRUE(app->canUndo());
  app->undo();
  EXPECT_EQ(device(id).x, before.x);
  EXPECT_EQ(device(id).y, before.y);
  // After undoing the drag, at most the placement is left in the history, so the whole drag was
  // recorded as one step.
  EXPECT_FALSE(app->canUndo() && app->history(app->activeTab().id)->past.size() > 1);
}

TEST_F(Editor, APressThatTravelsFourUnitsDoesNotMove) {
  const std::string id = place("pc", 300, 300);
  const model::Device before = device(id);
  // Four units of travel count as a click, not a move: the device stays put and becomes the only
  // one selected.
  drag(QPointF(300, 300), QPointF(304, 300));
  EXPECT_EQ(device(id).x, before.x);
  EXPECT_EQ(app->selection().devices, std::vector<std::string>{id});
}

TEST_F(Editor, CablesAreDrawnPortToPortAndAPressOnACabledPortPicksItsEndUp) {
  const std::string pc = place("pc", 200, 200);
  const std::string sw = place("switch", 500, 200);
  const std::string pc2 = place("pc", 500, 500);
  // A drag from a free port to another port draws one cable of the kind the toolbox currently
  // holds.
  drag(canvas()->portPos(pc, 0), canvas()->portPos(sw, 0));
  ASSERT_EQ(app->document().cables.size(), 1u);
  const model::Cable cable = app->document().cables[0];
  EXPECT_EQ(cable.kind, "cat-straight");
  EXPECT_TRUE(canvas()->cableItem(cable.id));

  // The cabled PC port cannot start a second cable: pressing it picks the end up and moves it.
  drag(canvas()->portPos(pc, 0), canvas()->portPos(pc2, 0));
  ASSERT_EQ(app->document().cables.size(), 1u);
  const model::Cable& moved = app->document().cables[0];
  EXPECT_EQ(moved.id, cable.id);
  EXPECT_EQ(moved.from.deviceId, pc2);
  EXPECT_EQ(moved.to.deviceId, sw);

  // Released on empty canvas, a picked-up end stays where it was.
  drag(canvas()->portPos(pc2, 0), QPointF(800, 800));
  EXPECT_EQ(app->document().cables[0].from.deviceId, pc2);
}

TEST_F(Editor, ASnifferDroppedOnACableIsInsertedAndDeletingItCanRestoreTheCable) {
  const std::string pc = place("pc", 200, 300);
  const std::string sw = place("switch", 600, 300);
  app->connectPorts({pc, 0, {}}, {sw, 0, {}});
  const QPointF a = canvas()->portPos(pc, 0), b = canvas()->portPos(sw, 0);
  // Dropped 10 units below the midpoint of the cable between the two ports, the sniffer is
  // inserted into it: three devices, and the one cable becomes two.
  canvas()->dropItem("sniffer", (a + b) / 2 + QPointF(0, 10));
  ASSERT_EQ(app->document().devices.size(), 3u);
  EXPECT_EQ(app->document().cables.size(), 2u);
  const std::string sniffer = app->document().devices[2].id;

  int asked = 0;
  // The question returns an optional; true here asks for the original cable to be restored.
  window->askSnifferRestore = [&] {
    ++asked;
    return std::optional<bool>(true);
  };
  // The first list of a selection holds device ids; only the sniffer is selected.
  app->setSelection({{sniffer}, {}, {}});
  QTest::keyClick(canvas(), Qt::Key_Delete);
  EXPECT_EQ(asked, 1);
  // Deleting the sniffer removes its two cables and restores one cable from the PC to the switch.
  ASSERT_EQ(app->document().cables.size(), 1u);
  const model::Cable& c = app->document().cables[0];
  EXPECT_EQ(c.from.deviceId, pc);
  EXPECT_EQ(c.to.deviceId, sw);
}

TEST_F(Editor, AFrameDrawnByAThreeUnitDragCountsAsAClick) {
  // The toolbox's frame entry switches the canvas to the frame tool.
  window->toolboxClicked("annotation-shape");
  EXPECT_EQ(canvas()->tool(), CanvasView::Tool::Frame);
  // Three units of travel count as a click: the frame gets the default 320 by 200 size and the
  // first zone label, and the tool returns to select.
  drag(QPointF(400, 300), QPointF(403, 300));
  ASSERT_EQ(app->document().annotations.size(), 1u);
  const model::Annotation& f = app->document().annotations[0];
  EXPECT_EQ(f.width, 320);
  EXPECT_EQ(f.height, 200);
  EXPECT_EQ(f.label, "Zone 1");
  EXPECT_EQ(canvas()->tool(), CanvasView::Tool::Select);
  EXPECT_TRUE(canvas()->annotationItem(f.id));
}

TEST_F(Editor, DraggingAFrameCarriesTheDevicesInsideIt) {
  const std::string inside = place("pc", 400, 300);
  const std::string outside = place("pc", 900, 300);
  // The frame spans (300,200) to (560,460). The PC at (400,300) lies inside it; the one at
  // (900,300) does not.
  app->drawFrame({300, 200}, {560, 460});
  const model::Annotation f = app->document().annotations[0];
  const double outsideX = device(outside).x;
  const double insideX = device(inside).x;
  // The frame is picked at its label strip.
  drag(QPointF(f.x + 40, f.y + 12), QPointF(f.x + 140, f.y + 12));
  EXPECT_EQ(app->document().annotations[0].x, f.x + 100);
  EXPECT_EQ(device(inside).x, insideX + 100);
  EXPECT_EQ(device(outside).x, outsideX);
}

TEST_F(Editor, RubberBandSelectsTouchedDevicesAndShiftClickToggles) {
  const std::string a = place("pc", 200, 200);
  const std::string b = place("pc", 400, 200);
  const std::string c = place("pc", 800, 600);
  // The band runs to x 360. It reaches b, whose centre is at 400, because devices the band touches
  // are selected, not only those whose centre it holds.
  drag(QPointF(100, 100), QPointF(360, 260));
  EXPECT_EQ(app->selection().devices, (std::vector<std::string>{a, b}));
  // Shift-click adds c to the selection; a second shift-click on a removes it, leaving b and c in
  // that order.
  QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, at(QPointF(device(c).x, device(c).y)));
  EXPECT_EQ(app->selection().devices.size(), 3u);
  QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ShiftModifier, at(QPointF(device(a).x, device(a).y)));
  EXPECT_EQ(app->selection().devices, (std::vector<std::string>{b, c}));
}

TEST_F(Editor, KeyboardUndoRedoCopyPasteWorkOnTheCanvasButNotWhileTyping) {
  const std::string pc = place("pc", 200, 200);
  app->setSelection({{pc}, {}, {}});
  // The canvas takes the keys only while it has focus.
  canvas()->setFocus();
  QTest::keyClick(canvas(), Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(canvas(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(app->document().devices.size(), 2u);
  // The pasted copy gets the next free label.
  EXPECT_EQ(app->document().devices[1].label, "PC-2");
  // Ctrl+Z undoes the paste; Ctrl+Y redoes it.
  QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(app->document().devices.size(), 1u);
  QTest::keyClick(canvas(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(app->document().devices.size(), 2u);

  // Typing in a field keeps its own keys.
  Chip* chip = window->tabStrip()->tabChip(app->activeTab().id);
  // A double-click opens the tab name editor, which then has focus.
  QTest::mouseDClick(chip, Qt::LeftButton);
  chip->editor()->setFocus();
  // Ctrl+V and Backspace go to the text field, so the device count stays at two.
  QTest::keyClick(chip->editor(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(chip->editor(), Qt::Key_Backspace);
  EXPECT_EQ(app->document().devices.size(), 2u);
  // Escape leaves the name unchanged and closes the editor.
  QTest::keyClick(chip->editor(), Qt::Key_Escape);
}

TEST_F(Editor, ZoomStepsWheelZoomAboutThePointerAndTheBadgeResets) {
  // Each step function returns the next step strictly above or below its input: 1.3 is not a step
  // and goes up to 1.5. Since nextZoomStep(2) returns 2, nothing lies above it.
  EXPECT_EQ(nextZoomStep(1), 1.1);
  EXPECT_EQ(nextZoomStep(2), 2);
  EXPECT_EQ(previousZoomStep(0.67), 0.5);
  EXPECT_EQ(previousZoomStep(0.6), 0.5);
  EXPECT_EQ(nextZoomStep(1.3), 1.5);
  canvas()->zoomIn();
  EXPECT_DOUBLE_EQ(canvas()->zoom(), 1.1);
  EXPECT_EQ(canvas()->zoomBadge()->text(), "Zoom: 110%");

  // The scene point under (300,200) before the wheel turn.
  const QPointF anchor = canvas()->mapToScene(QPoint(300, 200));
  // One wheel notch of 120 with Ctrl held zooms in rather than scrolls, and keeps the point under
  // the pointer within 2 units of where it was.
  QWheelEvent wheel(QPointF(300, 200), viewport()->mapToGlobal(QPoint(300, 200)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(viewport(), &wheel);
  EXPECT_GT(canvas()->zoom(), 1.1);
  const QPointF after = canvas()->mapToScene(QPoint(300, 200));
  EXPECT_NEAR(after.x(), anchor.x(), 2);
  EXPECT_NEAR(after.y(), anchor.y(), 2);

  // Clicking the badge resets the zoom to 1 and puts the scene origin back at the viewport's
  // top-left corner.
  canvas()->zoomBadge()->click();
  EXPECT_EQ(canvas()->zoom(), 1);
  EXPECT_NEAR(canvas()->mapToScene(QPoint(0, 0)).x(), 0, 1);
}

TEST_F(Editor, ArrowKeysPanFortyUnitsAtOnce) {
  canvas()->setFocus();
  const QPointF before = canvas()->mapToScene(QPoint(0, 0));
  // Right pans 40 across and S pans 40 down, each with a single press.
  QTest::keyPress(canvas(), Qt::Key_Right);
  QTest::keyRelease(canvas(), Qt::Key_Right);
  QTest::keyPress(canvas(), Qt::Key_S);
  QTest::keyRelease(canvas(), Qt::Key_S);
  const QPointF after = canvas()->mapToScene(QPoint(0, 0));
  EXPECT_NEAR(after.x() - before.x(), 40, 1);
  EXPECT_NEAR(after.y() - before.y(), 40, 1);
}

TEST_F(Editor, TheCanvasRedrawsOnlyWhatChanged) {
  const std::string a = place("pc", 200, 200);
  const std::string b = place("pc", 600, 200);
  QApplication::processEvents();
  DeviceItem* itemA = canvas()->deviceItem(a);
  DeviceItem* itemB = canvas()->deviceItem(b);
  const DeviceLook lookB = itemB->look();
  // The item is moved in place, not replaced; b's look is compared by value to show it was left as
  // it was.
  app->moveItems({{a, 220, 260}}, {});
  EXPECT_EQ(canvas()->deviceItem(a), itemA);  // the same item, moved
  EXPECT_EQ(itemA->pos(), QPointF(220, 260));
  EXPECT_EQ(itemB->look(), lookB);
  // Deleting removes the device's item from the canvas.
  app->deleteItems({{a}, {}, {}}, false);
  EXPECT_FALSE(canvas()->deviceItem(a));
}

TEST_F(Editor, ContextMenuOfAnUnselectedDeviceSelectsItAlone) {
  const std::string a = place("pc", 200, 200);
  const std::string b = place("pc", 400, 200);
  const std::string c = place("pc", 600, 200);
  app->setSelection({{a, b}, {}, {}});
  // The context menu runs its own event loop until it closes, so it is checked from a zero-time
  // timer that fires inside that loop.
  QTimer::singleShot(0, [&] {
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    // A menu for one device offers the power toggle but not the frame around the selection.
    EXPECT_TRUE(menu->findChild<QAction*>("powerToggle"));
    EXPECT_FALSE(menu->findChild<QAction*>("frameAroundSelection"));
    menu->close();
  });
  QTest::mousePress(viewport(), Qt::RightButton, {}, at(QPointF(600, 200)));
  QTest::mouseRelease(viewport(), Qt::RightButton, {}, at(QPointF(600, 200)));
  // Right-clicking c, which was outside the selection of a and b, selects c alone.
  EXPECT_EQ(app->selection().devices, std::vector<std::string>{c});
}

TEST_F(Editor, TheIpTableButtonOpensTheIpTable) {
  place("pc", 200, 200);
  // With a device on the canvas, the canvas button opens the window and shows it.
  canvas()->ipTableButton()->click();
  ASSERT_TRUE(window->ipTableWindow());
  EXPECT_TRUE(window->ipTableWindow()->isVisible());
}

TEST_F(Editor, TheBootTimerShowsOrangeThenGreen) {
  const std::string pc = place("pc", 200, 200);
  // Switching the PC off and then toggling it starts a boot: the power colour shows one value at
  // first and another after 2000 ms on the application clock.
  app->setPower({pc}, model::PowerAction::Off);
  app->togglePower(pc);
  EXPECT_EQ(canvas()->deviceItem(pc)->look().power, QColor("#f59e0b"));
  app->advanceClock(2000);
  EXPECT_EQ(canvas()->deviceItem(pc)->look().power, QColor("#16a34a"));
}

TEST_F(Editor, TheStyleBarShowsTheChoicesOfTheSelectedKindAndAppliesThemToAllSelected) {
  // Two frames and one finished text box. The text box is added third, so it sits at index 2 of
  // the annotations.
  const std::string f1 = *app->drawFrame({100, 100}, {100, 100});
  const std::string f2 = *app->drawFrame({600, 100}, {600, 100});
  const std::string text = *app->addTextBox({100, 500});
  app->setAnnotationText(text, "Hallo");
  app->finishTextEditing(text);
  AnnotationStyleBar* bar = canvas()->styleBar();
  // No selection, no bar.
  app->setSelection({});
  EXPECT_FALSE(bar->isVisible());
  // The third list of a selection holds annotations. With two frames selected, the bar offers fill
  // colour and not font size.
  app->setSelection({{}, {}, {f1, f2}});
  ASSERT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->button("fillColor")->isVisible());
  EXPECT_FALSE(bar->button("fontSize")->isVisible());
  QAction* green = nullptr;
  // The colour entry is found by its text, which is the colour code.
  for (QAction* a : bar->button("fillColor")->menu()->actions())
    if (a->text() == "#dcfce7") green = a;
  ASSERT_TRUE(green);
  green->trigger();
  // Both frames get the chosen fill.
  for (const auto& a : app->document().annotations) {
    const Value* fill = a.style.find("fillColor");
    if (a.kind == "shape") {
      EXPECT_EQ(fill->asString(), "#dcfce7");
    }
  }
  // A text box keeps its own style when only frames were selected; bold applies to selected text boxes.
  app->setSelection({{}, {}, {text}});
  // Bold applies to the selected text box, which has no fill colour set of its own.
  bar->button("bold")->click();
  const model::Annotation& t = app->document().annotations[2];
  EXPECT_TRUE(t.style.find("bold")->asBool());
  EXPECT_FALSE(t.style.find("fillColor"));
}

TEST_F(Editor, ATextBoxIsTypedIntoAndAnEmptyOneDisappears) {
  window->toolboxClicked("annotation-text");
  // A click with the text tool adds a box and starts editing it.
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(QPointF(300, 300)));
  ASSERT_EQ(app->document().annotations.size(), 1u);
  EXPECT_TRUE(canvas()->editingText());
  // Keys go to the canvas, which types into the box being edited; Escape ends the editing.
  QTest::keyClicks(canvas(), "Hallo");
  QTest::keyClick(canvas(), Qt::Key_Escape);
  EXPECT_FALSE(canvas()->editingText());
  ASSERT_EQ(app->document().annotations.size(), 1u);
  EXPECT_EQ(app->document().annotations[0].text, "Hallo");
  // Adding the box and typing into it make a single history step.
  EXPECT_EQ(app->history(app->activeTab().id)->past.size(), 1u);  // adding and typing are one step

  window->toolboxClicked("annotation-text");
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(QPointF(600, 300)));
  // Leaving a box empty removes it, and it leaves no history step behind.
  QTest::keyClick(canvas(), Qt::Key_Escape);
  EXPECT_EQ(app->document().annotations.size(), 1u);
  EXPECT_EQ(app->history(app->activeTab().id)->past.size(), 1u);
}

TEST_F(Editor, TheHandleOfASelectedTextBoxResizesIt) {
  const std::string text = *app->addTextBox({200, 200});
  app->setAnnotationText(text, "Notitie");
  app->finishTextEditing(text);
  app->setSelection({{}, {}, {text}});
  // The numbers fit a box 200 wide and 60 high before the drag: the handle is pressed at (200+200,
  // 200+60), and the drag of 60 and 40 gives 260 by 100. The box's x stays at 200.
  drag(QPointF(400, 260), QPointF(460, 300));
  const model::Annotation& a = app->document().annotations[0];
  EXPECT_EQ(a.width, 260);
  EXPECT_EQ(a.height, 100);
  EXPECT_EQ(a.x, 200);
}

TEST_F(Editor, DevicesDroppedOnTheToolboxAreDeleted) {
  const std::string a = place("pc", 300, 300);
  const std::string b = place("pc", 500, 300);
  QWidget* toolbox = window->toolbox();
  // The toolbox centre converted into viewport coordinates through global coordinates, since the
  // toolbox is not a child of the viewport.
  const QPoint over = viewport()->mapFromGlobal(toolbox->mapToGlobal(toolbox->rect().center()));
  QTest::mousePress(viewport(), Qt::LeftButton, {}, at(QPointF(300, 300)));
  // Every event still goes to the viewport, which holds the press, even when the pointer is over
  // the toolbox.
  for (QPoint p : {at(QPointF(280, 300)), at(QPointF(200, 300)), over}) {
    QMouseEvent move(QEvent::MouseMove, p, viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(viewport(), &move);
  }
  // The delete zone is shown while the dragged device is over the toolbox.
  EXPECT_TRUE(window->toolbox()->deleteZoneShown());
  EXPECT_EQ(window->toolbox()->deleteZone()->text(), "🗑\nRelease to delete the device");
  // Released there, the dragged device is deleted and b is kept.
  QTest::mouseRelease(viewport(), Qt::LeftButton, {}, over);
  EXPECT_FALSE(app->document().findDevice(a));
  EXPECT_TRUE(app->document().findDevice(b));
  EXPECT_FALSE(window->toolbox()->deleteZoneShown());
  // Deleting is one step: undo brings the device back where it stood.
  app->undo();
  EXPECT_EQ(device(a).x, 300);
}

TEST_F(Editor, CablePropertiesShowEndsTypeStatusAndRouting) {
  const std::string pc = place("pc", 200, 200);
  const std::string sw = place("switch", 500, 200);
  const std::string cable = *app->connectPorts({pc, 0, {}}, {sw, 0, {}});
  // A crossover cable with automatic MDI-X turned off; the status is expected to report a wrong
  // cable.
  app->setCableKind({cable}, "cat-cross");
  settings.updateSettings(Object{{"autoMdix", false}});
  // The dialog is a child of the canvas and is found by its object name; each field is a named
  // label.
  canvas()->showCableProperties(cable, QPoint(100, 100));
  auto* dialog = canvas()->findChild<QDialog*>("cableProperties");
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->findChild<QLabel*>("from")->text(), "PC-1 - eth0");
  EXPECT_EQ(dialog->findChild<QLabel*>("to")->text(), "Switch-1 - Fa0/1");
  EXPECT_EQ(dialog->findChild<QLabel*>("type")->text(), "CAT crossover");
  EXPECT_TRUE(dialog->findChild<QLabel*>("status")->text().startsWith("Wrong cable"));
  EXPECT_EQ(dialog->findChild<QLabel*>("routing")->text(), "Automatic");
  dialog->close();
}

TEST_F(Editor, TabPortLinksAreDrawnUnderTheTabs) {
  const std::string first = app->activeTab().id;
  // Each tab gets a TAB port placed at the same scene point.
  const std::string portA = place("tab-port", 200, 200);
  app->newTab();
  const std::string second = app->activeTab().id;
  const std::string portB = place("tab-port", 200, 200);
  model::Device b = device(portB);
  // Only the second tab's port links to the first, so the link is pending.
  b.tabPort->links = {first};
  b.portCount = 1;
  app->applyDeviceSettings(portB, b);
  QApplication::processEvents();
  ASSERT_EQ(window->tabStrip()->links().size(), 1u);
  EXPECT_EQ(window->tabStrip()->links()[0].status, TabStrip::Link::Status::Pending);
  EXPECT_TRUE(window->tabStrip()->links()[0].tooltip.startsWith("TAB port: Netwerk 2 → Network 1"));

  app->switchTab(first);
  model::Device a = device(portA);
  // Once the first tab's port links back, the one link becomes active and its tooltip offers to
  // open the port.
  a.tabPort->links = {second};
  a.portCount = 1;
  app->applyDeviceSettings(portA, a);
  QApplication::processEvents();
  ASSERT_EQ(window->tabStrip()->links().size(), 1u);
  EXPECT_EQ(window->tabStrip()->links()[0].status, TabStrip::Link::Status::Active);
  EXPECT_TRUE(window->tabStrip()->links()[0].tooltip.endsWith("\nClick to open the TAB port."));
}

TEST_F(Editor, TheCableKindListWrapsWithArrowKeysAndChoosesWithSpace) {
  QComboBox* kinds = window->toolbox()->cableKind();
  kinds->setFocus();
  // Up on the first entry opens the list and wraps to the last entry, which is fiber; Space
  // chooses it.
  QTest::keyClick(kinds, Qt::Key_Up);  // opens and wraps from the first to the last
  QWidget* popup = kinds->view();
  ASSERT_TRUE(popup->isVisible());
  QTest::keyClick(popup, Qt::Key_Space);
  EXPECT_EQ(app->toolboxCableKind(), "fiber");
  // Down from the last entry wraps back to the first, and Return chooses it.
  QTest::keyClick(kinds, Qt::Key_Down);
  QTest::keyClick(kinds->view(), Qt::Key_Return);
  EXPECT_EQ(app->toolboxCableKind(), "cat-straight");
}

TEST_F(Editor, AtMostThreeConflictLinesAreShown) {
  const std::string sw = place("switch", 600, 100);
  std::vector<std::string> pcs;
  for (int i = 0; i < 8; ++i) {
    const std::string pc = place("pc", 100 + i * 120, 400);
    model::Device d = device(pc);
    d.config.ipMode = "static";
    // Eight PCs form four pairs on four addresses, each pair in one /24, and all are cabled to
    // switch ports 0 to 7.
    d.config.ipAddress = i < 2 ? "10.0.0.5" : i < 4 ? "10.0.0.6" : i < 6 ? "10.0.0.7" : "10.0.0.8";
    d.config.subnetMask = "255.255.255.0";
    app->applyDeviceSettings(pc, d);
    app->connectPorts({pc, 0, {}}, {sw, i, {}});
  }
  // Three conflict lines and one summary line: with n warnings the summary counts the n - 3 that
  // are not shown.
  const QStringList lines = canvas()->warningLines()->text().split('\n');
  const std::size_t n = app->network().warnings.size();
  ASSERT_GT(n, 3u);
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[3].toStdString(), "and " + std::to_string(n - 3) + " other conflicts");
}

// The share of the pixels in `area` of a device's drawing that are the warning red.
double redShare(DeviceItem* item, QRectF area) {
  const QRectF bounds = item->boundingRect();
  // Two spare pixels beyond the bounding size, so that edges at fractional coordinates are not cut
  // off.
  QImage image(bounds.size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // Moves the bounding rectangle's top-left corner to the image origin; the area is shifted the
  // same way below.
  p.translate(-bounds.topLeft());
  QStyleOptionGraphicsItem option;
  // Painted directly with a default style option and no widget, so only the item's own drawing
  // ends up in the image.
  item->paint(&p, &option, nullptr);
  p.end();
  const QRect r = area.translated(-bounds.topLeft()).toRect();
  int red = 0, all = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x, ++all) {
      const QColor c = image.pixelColor(x, y);
      // A pixel counts when it is nearly opaque, strongly red, and low in green and blue.
      red += c.alpha() > 200 && c.red() > 180 && c.green() < 80 && c.blue() < 80;
    }
  // An empty area gives 0 rather than a division by zero.
  return all ? static_cast<double>(red) / all : 0;
}

TEST_F(Editor, DevicesShowTheirAddressAndAConflictTriangle) {
  const std::string sw = place("switch", 400, 100);
  const std::string a = place("pc", 200, 300), b = place("pc", 400, 300), c = place("pc", 600, 300);
  const std::string router = place("router", 800, 100), wan = place("wcd", 800, 300);
  // a and b share one address, so both must show the conflict; c has no address.
  for (const auto& [pc, ip] : {std::pair{a, "192.168.1.10"}, std::pair{b, "192.168.1.10"}}) {
    model::Device d = device(pc);
    d.config.ipMode = "static";
    d.config.ipAddress = ip;
    d.config.subnetMask = "255.255.255.0";
    app->applyDeviceSettings(pc, d);
  }
  app->connectPorts({a, 0, {}}, {sw, 0, {}});
  app->connectPorts({b, 0, {}}, {sw, 1, {}});
  app->connectPorts({c, 0, {}}, {sw, 2, {}});
  QApplication::processEvents();
  // Warnings and addresses on; warnings off; addresses off.
  const struct { bool warnings, info; } cases[] = {{true, true}, {false, true}, {true, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.warnings) + std::to_string(k.info));
    settings.updateSettings(Object{{"showNetworkWarnings", k.warnings}});
    canvas()->setDeviceInfo(k.info);
    const struct {
      std::string id;
      bool conflict;
      const char* info;
      bool missing;
    } devices[] = {{a, k.warnings, "192.168.1.10/24", false},
                   {b, k.warnings, "192.168.1.10/24", false},
                   {c, false, "No IP", true},
                   {sw, false, "", false},
                   {wan, false, "", false},
                   {router, false, nullptr, false}};
    for (const auto& d : devices) {
      SCOPED_TRACE(device(d.id).label);
      DeviceItem* item = canvas()->deviceItem(d.id);
      ASSERT_TRUE(item);
      EXPECT_EQ(item->look().conflict, d.conflict);
      // The conflict mark must be mostly red exactly when the device has a conflict.
      EXPECT_EQ(redShare(item, item->conflictMark()) > 0.25, d.conflict);
      if (!k.info) {
        // With device info turned off, every device shows no text.
        EXPECT_TRUE(item->look().info.isEmpty());
      } else if (d.info) {  // a consumer router shows its own LAN address, whatever it is
        EXPECT_EQ(item->look().info.toStdString(), d.info);
        EXPECT_EQ(item->look().infoMissing, d.missing);
      } else {
        EXPECT_FALSE(item->look().info.isEmpty());
      }
    }
  }
}

TEST_F(Editor, SavingOpeningAndExitingKeepTheWork) {
  const QString dir = QDir::temp().filePath("orv-editor-files");
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  place("pc", 200, 200);
  QString asked;
  window->askSavePath = [&](const QString& title, const QString& suggested, const QString& filter) {
    asked = title + "|" + suggested + "|" + filter;
    return dir + "/lab";
  };
  // Ctrl+S asks for a path with the dialog title, the suggested name and the filter; the extension
  // is added to the returned path.
  QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(asked, "Save network|network-tab.orv|Network Simulator file (*.orv)");
  ASSERT_TRUE(QFile::exists(dir + "/lab.orv"));
  EXPECT_FALSE(app->tabUnsaved(app->activeTab()));
  EXPECT_EQ(lastWarning(), "Network saved");
  // A cancelled dialog saves nothing and keeps the marker.
  place("pc", 400, 200);
  window->askSavePath = [](const QString&, const QString&, const QString&) { return QString(); };
  // An empty path means the dialog was cancelled: saveTab reports false and the tab stays unsaved.
  EXPECT_FALSE(window->saveTab(app->activeTab().id));
  EXPECT_TRUE(app->tabUnsaved(app->activeTab()));

  // The saved file opens beside it (the user chooses the current workspace).
  window->askOpenPath = [&](const QString&, const QString&) { return dir + "/lab.orv"; };
  int questions = 0;
  // The question box is modal and runs its own loop, so it is answered from a zero-time timer by
  // clicking the button labelled "Yes, add".
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_TRUE(box);
    ++questions;
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "Yes, add") b->click();
  });
  window->openFile();
  EXPECT_EQ(questions, 1);
  // The file opens as a second tab named after it, with the one device that was saved.
  ASSERT_EQ(app->activeWorkspace().tabs.size(), 2u);
  EXPECT_EQ(app->activeTab().name, "lab");
  EXPECT_EQ(app->document().devices.size(), 1u);

  // Closing the window with unsaved work asks; staying keeps it open.
  int exits = 0;
  // 2 keeps the window open, so close() returns false; 1 lets it close.
  window->askExit = [&] {
    ++exits;
    return 2;
  };
  EXPECT_FALSE(window->close());
  EXPECT_EQ(exits, 1);
  window->askExit = [&] { return 1; };
  EXPECT_TRUE(window->close());
  QDir(dir).removeRecursively();
}

// Pictures of the window for a person to look at: written only when ORV_SCREENSHOTS names a folder.
TEST_F(Editor, Screenshots) {
  const QString dir = qEnvironmentVariable("ORV_SCREENSHOTS");
  // Skipped unless the environment variable is set; the pictures are only written, never compared.
  if (dir.isEmpty()) GTEST_SKIP() << "set ORV_SCREENSHOTS to a folder to write screenshots";
  window->resize(1366, 800);
  const std::string router = place("router", 600, 160);
  const std::string sw = place("switch", 600, 360);
  const std::string pc1 = place("pc", 380, 560);
  const std::string pc2 = place("pc", 560, 560);
  const std::string laptop = place("laptop", 740, 560);
  const std::string web = place("server-web", 880, 360);
  const std::string wan = place("wcd", 340, 160);
  app->connectPorts({router, 1, {}}, {sw, 0, {}});
  app->connectPorts({pc1, 0, {}}, {sw, 1, {}});
  app->connectPorts({pc2, 0, {}}, {sw, 2, {}});
  app->connectPorts({web, 0, {}}, {sw, 3, {}});
  app->connectPorts({wan, 0, {}}, {router, 0, {}});
  // Two PCs with one address: the conflict marks.
  for (const std::string& pc : {pc1, pc2}) {
    model::Device d = device(pc);
    d.config.ipMode = "static";
    d.config.ipAddress = "192.168.1.10";
    d.config.subnetMask = "255.255.255.0";
    app->applyDeviceSettings(pc, d);
  }
  app->drawFrame({260, 60}, {1000, 660});
  app->setAnnotationText(app->document().annotations[0].id, "Klaslokaal 2.14");
  app->addTextBox({1000, 680});
  app->setAnnotationText(app->document().annotations[1].id, "Ping PC-1 → Server-1");
  app->finishTextEditing(app->document().annotations[1].id);
  // Ten tabs in a second workspace, which was shown before the first came back.
  app->newWorkspace();
  for (int i = 0; i < 9; ++i) {
    app->newTab();
    QApplication::processEvents();
  }
  // Back to the first workspace after filling the second, so the second was shown before the first
  // came back.
  app->switchWorkspace("ws1");
  QApplication::processEvents();
  app->newTab();
  QApplication::processEvents();
  app->switchTab("tab1");
  // One PC and the text box are selected, so the pictures show selection marks.
  app->setSelection({{pc2}, {}, {app->document().annotations[1].id}});
  QApplication::processEvents();
  for (bool dark : {false, true}) {
    settings.updateSettings(Object{{"darkMode", dark}});
    QApplication::processEvents();
    window->grab().save(dir + (dark ? "/editor-dark.png" : "/editor-light.png"));
    // The second workspace holds the ten tabs; the first is shown again before the next theme.
    app->switchWorkspace(app->workspaces()[1].workspace.id);
    QApplication::processEvents();
    window->grab().save(dir + (dark ? "/tabs-ten-dark.png" : "/tabs-ten-light.png"));
    app->switchWorkspace("ws1");
    QApplication::processEvents();
  }
  settings.updateSettings(
      Object{{"darkMode", false}, {"toolboxLayout", "expanded"}, {"activeTheme", "scifi"}});
  QApplication::processEvents();
  window->grab().save(dir + "/editor-scifi-expanded.png");
  window->fileMenu()->popup(window->mapToGlobal(QPoint(10, 30)));
  QApplication::processEvents();
  window->fileMenu()->grab().save(dir + "/file-menu.png");
  window->fileMenu()->close();
  // The last picture shows the German text with the it theme and the compact toolbox.
  language.setLanguage("de");
  settings.updateSettings(Object{{"activeTheme", "it"}, {"toolboxLayout", "compact"}});
  QApplication::processEvents();
  window->grab().save(dir + "/editor-de.png");
  (void)laptop;
}

}  // namespace
}  // namespace orv::ui

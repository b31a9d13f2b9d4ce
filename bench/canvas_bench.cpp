// Editing on the canvas with 500 devices on the tab: one step of a device drag, and one edit that is
// recomputed and redrawn, each with the repaint of what changed; and a repaint of the whole view.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QThread>

#include <memory>

#include "app/application.h"
#include "app/envelope.h"
#include "app/language.h"
#include "model/serialize.h"
#include "network_generator.h"
#include "ui/canvas_view.h"
#include "ui/main_window.h"

namespace {

struct Editor {
  orv::app::MemoryStore store;
  orv::app::GlobalSettingsProvider settings{&store};
  orv::app::Application app{settings, orv::i18n::Lang::En, 1};
  orv::ui::CanvasView canvas{app};

  explicit Editor(int devices) {
    orv::model::IdCounters ids;
    orv::model::ReadResult read;
    read.kind = orv::model::ReadResult::Kind::Network;
    read.network = orv::bench::generateTab(devices, 0, ids).doc;
    app.openDocument(read, "Bench");
    canvas.resize(1136, 740);
    canvas.show();
    QApplication::processEvents();
  }
  // The first PC in view, to drag.
  const orv::model::Device& pcInView() {
    const QRectF view = canvas.visibleRect();
    for (const auto& d : app.document().devices)
      if (d.type == orv::model::DeviceType::PC &&
          view.adjusted(100, 100, -100, -100).contains(QPointF(d.x, d.y)))
        return d;
    return app.document().devices.front();
  }
  void mouse(QEvent::Type type, QPointF scene, Qt::MouseButtons buttons) {
    const QPoint p = canvas.mapFromScene(scene);
    QMouseEvent e(type, p, canvas.viewport()->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(canvas.viewport(), &e);
  }
};

void BM_DragStep(benchmark::State& st) {
  Editor editor(static_cast<int>(st.range(0)));
  const orv::model::Device pc = editor.pcInView();
  const QPointF start(pc.x, pc.y);
  editor.mouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
  int step = 0;
  for (auto _ : st) {
    // Each step moves the device one grid cell and repaints what changed.
    const double dx = (step++ % 2 == 0) ? 40 : 0;
    editor.mouse(QEvent::MouseMove, start + QPointF(dx + 1, 0), Qt::LeftButton);
    QApplication::processEvents();  // paints what changed
  }
  editor.mouse(QEvent::MouseButtonRelease, start, Qt::NoButton);
  st.counters["devices"] = static_cast<double>(editor.app.document().devices.size());
}
BENCHMARK(BM_DragStep)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_EditRecomputeRedraw(benchmark::State& st) {
  Editor editor(static_cast<int>(st.range(0)));
  const std::string id = editor.pcInView().id;
  for (auto _ : st) {
    // Switching a PC off and on: a recorded edit, a recomputation and the redraw of what changed.
    editor.app.togglePower(id);
    QApplication::processEvents();
  }
  st.counters["devices"] = static_cast<double>(editor.app.document().devices.size());
}
BENCHMARK(BM_EditRecomputeRedraw)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_AnimationFrame(benchmark::State& st) {
  // A ping looping along a long routed path and a flash along the same path: one frame moves the dots and
  // repaints where they were and are.
  Editor editor(static_cast<int>(st.range(0)));
  QElapsedTimer clock;
  clock.start();
  editor.app.wallClockMs = [&clock] { return clock.elapsed(); };
  const auto& devices = editor.app.document().devices;
  std::string first, last;
  for (const auto& d : devices)
    if (d.type == orv::model::DeviceType::PC) {
      if (first.empty()) first = d.id;
      last = d.id;
    }
  const auto* target = editor.app.network().device(last);
  const std::string address = target && target->config.ipAddress ? *target->config.ipAddress : last;
  const auto& run = editor.app.startPingRun(first, address, false);
  editor.app.animateFlash(run.hops);
  // Show the whole path at half size, as a teacher would follow it.
  editor.canvas.setZoom(0.5);
  st.counters["hops"] = static_cast<double>(run.hops.size());
  for (auto _ : st) {
    // A frame's worth of time passes between frames (not measured), so the dots really move.
    st.PauseTiming();
    QThread::msleep(16);
    st.ResumeTiming();
    editor.canvas.updateTraffic();
    QApplication::processEvents();
  }
  st.counters["paints"] = editor.canvas.trafficItem() ? editor.canvas.trafficItem()->paintCount : 0;
}
BENCHMARK(BM_AnimationFrame)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& st) {
  // The whole visible canvas, as after scrolling or a change of theme.
  Editor editor(static_cast<int>(st.range(0)));
  for (auto _ : st)
    editor.canvas.viewport()->repaint();
}
BENCHMARK(BM_FullRepaint)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_WindowOpensWorkspace5000(benchmark::State& st) {
  // A file of ten linked tabs of 500 devices opened in the window: unseal, read, recompute, and paint
  // the shown tab and the tab strip.
  const auto tabs = orv::bench::generateLinkedTabs(10, 500);
  std::vector<orv::model::NamedTab> named;
  for (const auto& t : tabs)
    named.push_back({t.id, t.name, &t.doc});
  const std::string text = orv::app::seal(orv::model::writeWorkspaceDocument(named), orv::app::envelopeKey());
  for (auto _ : st) {
    st.PauseTiming();
    orv::app::MemoryStore store;
    orv::app::GlobalSettingsProvider settings{&store};
    orv::app::LanguageService language{&store};
    auto app = std::make_unique<orv::app::Application>(settings, orv::i18n::Lang::En, 1);
    auto window = std::make_unique<orv::ui::MainWindow>(*app, language);
    window->show();
    QApplication::processEvents();
    st.ResumeTiming();
    if (!app->openNetworkFile("bench.orv", text)) st.SkipWithError("not opened");
    QApplication::processEvents();  // the window shows it
    st.PauseTiming();               // closing the program is not part of opening
    window.reset();
    app.reset();
    st.ResumeTiming();
  }
}
BENCHMARK(BM_WindowOpensWorkspace5000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

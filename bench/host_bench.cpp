// The frame loop's own cost per frame with an empty element tree: one display tick through the GL
// view (time step, size check, update, draw, the two pool drains), plus the loop's task queue and
// timers. Once without GL, once drawing headless on Mesa's software renderer (two clears of a
// 640 x 960 frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/Paths.h"
#include "qvframework/app/Application.h"
#include "qvframework/app/RootViewProxy.h"
#include "qvframework/app/linux/GLView.h"
#include "qvframework/app/linux/Host.h"
#include "qvframework/app/linux/SdlSurface.h"
#include "qvframework/core/MainThread.h"
#include "qvframework/core/QvAutoreleasePool.h"
#include "qvframework/gfx/RenderStateStack.h"

namespace {

class NoGlProxy : public QvF::RootViewProxy {
 public:
  void beginFrame() override { setViewport(); }
  void endFrame() override {}
  // The frame's render state without the GL viewport: drawing reads the projection it sets.
  void setViewport() override { RenderStateStack::reset(); }
};

class NoGlApplication : public QvF::Application {
 public:
  QvF::RootViewProxy* createRootViewProxy() override { return new NoGlProxy(); }
};

class NoGlSurface : public QvF::Linux::Surface {
 public:
  void makeCurrent() override {}
  void clearCurrent() override {}
  void pixelSize(float& w, float& h) override {
    w = 640;
    h = 960;
  }
  void createRenderbuffers(float, float) override {}
  void destroyRenderbuffers() override {}
  void bindFramebuffer() override {}
  void present() override {}
};

// Saved state of the benchmark's application goes to a folder of its own.
class ScratchData {
 public:
  ScratchData() {
    std::string pattern = (std::filesystem::temp_directory_path() / "krel2-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    Platform::setDataDirectory(path_);
  }
  ~ScratchData() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }

 private:
  std::string path_;
};

void runTicks(benchmark::State& state, QvF::Linux::Surface& surface) {
  QvF::Linux::GLView view(surface);
  double t = 0;
  view.start(t);
  for (auto _ : state) {
    QvF::MainThread::runPending();
    QvF::Linux::runDueTimers();
    view.renderFrame(t += 1.0 / 60.0);
  }
  delete QvF::Application::existingInstance();
}

void FrameLoopWithoutGl(benchmark::State& state) {
  ScratchData data;
  QvAutoreleasePool::drain(false);
  QvF::Application::setFactory([]() -> QvF::Application* { return new NoGlApplication(); });
  NoGlSurface surface;
  runTicks(state, surface);
}
BENCHMARK(FrameLoopWithoutGl);

void FrameLoopHeadlessGl(benchmark::State& state) {
  ScratchData data;
  QvAutoreleasePool::drain(false);
  QvF::Application::setFactory([]() -> QvF::Application* { return new QvF::Application(); });
  QvF::Linux::SdlSurface::Options options;
  options.headless = true;
  std::string error;
  std::unique_ptr<QvF::Linux::SdlSurface> surface = QvF::Linux::SdlSurface::open(options, error);
  if (!surface) {
    state.SkipWithError(error.c_str());
    return;
  }
  runTicks(state, *surface);
}
BENCHMARK(FrameLoopHeadlessGl)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "intro/intro.h"

#include <string>

#include "platform/dos/text_console.h"
#include "platform/machine/machine.h"

namespace intro {

namespace {

constexpr int kTitleMode = 20;      // 320x200, 256 colours, several pages
constexpr int kAnimationMode = 19;  // 320x200, 256 colours, one page
constexpr int kFadeInSpeed = 5;     // stall units a step
constexpr int kFadeInSteps = 64;
constexpr int kFadeOutSteps = 25;
constexpr uint32_t kFadeOutStepMs = 20;
constexpr int kPauseStepMs = 5;
constexpr int kSparePage = 2;  // a page that nothing shows

using platform::Palette256;

// Raises each component one step towards its target once the target is
// above the step's threshold: a component with target v rises from step
// 65 - v on, by one a step.
void raiseTowards(Palette256& current, const Palette256& target, int step) {
  const int threshold = kFadeInSteps - step;
  for (size_t colour = 0; colour < current.size(); ++colour) {
    for (size_t c = 0; c < 3; ++c) {
      if (target[colour][c] > threshold && current[colour][c] < target[colour][c])
        ++current[colour][c];
    }
  }
}

// One fade-out step: each component v becomes v - v div `divisor`.
void darken(Palette256& palette, int divisor) {
  for (auto& colour : palette) {
    for (auto& component : colour)
      component = static_cast<uint8_t>(component - component / divisor);
  }
}

}  // namespace

Intro::Intro(platform::Machine& machine, platform::Dos& dos, platform::TextConsole& console)
    : machine_(machine), console_(console), kit_(machine, dos) {}

int Intro::run() {
  if (!InitGraph(kTitleMode)) return 0;
  // What the program registered to run at its end: it runs however run() ends.
  struct CloseGraphAtExit {
    Intro& intro;
    ~CloseGraphAtExit() { intro.CloseGraph(); }
  } closeGraph{*this};

  fadein(kTitlePicture, kFadeInSpeed);
  kit_.fg_copypage(0, kSparePage);
  Pause(950);
  fadeout();

  if (!SetGraphMode(kAnimationMode)) return 0;
  ClearKey();
  playAnimation(kFirstAnimation);
  playAnimation(kMainAnimation);
  Pause(300);
  if (!machine_.keyWaiting()) {
    Pause(250);
    ClearKey();
    playAnimation(kMainAnimation);
    machine_.delay(1250);
  }

  fadeout();
  kit_.fg_setcolor(0);
  kit_.fg_clprect(0, 319, 0, 199);
  ClearKey();
  kit_.fg_showpcx(kPublisherPicture, 0);
  kit_.fg_copypage(0, kSparePage);
  machine_.delay(500);
  Pause(750);
  fadeout();
  return 0;
}

bool Intro::testMode(int mode) {
  if (kit_.fg_testmode(mode, 1)) return true;
  console_.writeLn();
  console_.writeLn("Your system does not support graphics mode " + std::to_string(mode) + ".");
  console_.writeLn("Program cannot continue.");
  return false;
}

bool Intro::InitGraph(int mode) {
  if (!testMode(mode)) return false;
  oldMode_ = kit_.fg_getmode();
  kit_.fg_setmode(mode);
  kit_.fg_setclip(0, kit_.fg_getmaxx(), 0, kit_.fg_getmaxy());
  return true;
}

bool Intro::SetGraphMode(int mode) {
  if (!testMode(mode)) return false;
  kit_.fg_setmode(mode);
  kit_.fg_setclip(0, kit_.fg_getmaxx(), 0, kit_.fg_getmaxy());
  return true;
}

void Intro::CloseGraph() {
  kit_.fgf_unload(-1);
  kit_.fg_setmode(oldMode_);
  kit_.fg_reset();
}

void Intro::fadein(std::string_view file, int speed) {
  Palette256 target{};
  Palette256 current{};
  kit_.fg_pcxpal(file, target);
  kit_.fg_setdacs(0, 256, current);
  kit_.fg_showpcx(file, 1);
  for (int step = 0; step < kFadeInSteps; ++step) {
    raiseTowards(current, target, step);
    kit_.fg_stall(speed);
    kit_.fg_setdacs(0, 256, current);
  }
}

void Intro::fadeout() {
  Palette256 palette;
  kit_.fg_getdacs(0, 256, palette);
  for (int step = 0; step < kFadeOutSteps; ++step) {
    darken(palette, kFadeOutSteps - step);
    kit_.fg_setdacs(0, 256, palette);
    machine_.delay(kFadeOutStepMs);
  }
}

void Intro::Pause(int ms) {
  int waited = 0;
  do {
    machine_.delay(kPauseStepMs);
    waited += kPauseStepMs;
  } while (!machine_.keyWaiting() && waited < ms);
}

void Intro::ClearKey() {
  while (machine_.keyWaiting()) machine_.readKey();
}

void Intro::playAnimation(std::string_view file) {
  kit_.fg_showflic(file, 1, 0);
}

int RunIntro(platform::Machine& machine, platform::Dos& dos, platform::TextConsole& console) {
  Intro intro(machine, dos, console);
  return intro.run();
}

}  // namespace intro

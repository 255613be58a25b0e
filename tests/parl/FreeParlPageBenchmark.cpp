// The cost of the free-dialog page's repaint (not a test: run it and read
// the medians). The page's two repaint timers tick every 10 ms while it is
// shown; a tick paints only when the picture changed, so an idle page costs
// one comparison per tick and a running conversation one full repaint per
// change (a revealed word, an animation frame, a fade step).
//
// The page is drawn with the demo installation's skin, in a busy state:
// a two-line partner line, a result text fading over the point animation,
// the microphone animation and a hint.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "events/EventRoad.h"
#include "lists/FreeParlDisplayState.h"
#include "pages/FreeParlWnd.h"
#include "platform/Backend.h"
#include "platform/Drawing.h"
#include "platform/MessageQueue.h"
#include "platform/Painting.h"
#include "platform/framework/Window.h"

using namespace platform;

namespace {

const std::u16string kPartner =
    u"Excuse me, could you tell me how to get to the railway station from here? I think I am lost.";
const std::u16string kLearner = u"Go straight on and turn left at the second crossing, it is next to the bank.";

class Owner : public fw::Window {
protected:
    BOOL OnEraseBkgnd(HDC) override { return TRUE; }
};

// Runs `body` with a shown, busy free-dialog page.
template <typename Body>
void WithBusyPage(benchmark::State& state, BackendKind backend, Body body)
{
    if (::chdir(QUORVELLAN_ROOT_FOLDER "/Release") != 0) {
        state.SkipWithError("no demo installation");
        return;
    }
    InitializeMessageQueue();
    StartBackend(backend);
    {
        Owner owner;
        owner.Create(fw::WindowClass{}, u"bench", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1024, 576}, nullptr);
        CFreeParlWnd page;
        page.Create(fw::WindowClass{}, u"", WS_CHILD | WS_VISIBLE, RECT{10, 130, 969, 489}, &owner, 0);
        FreeParlDisplay.partnerText = kPartner.c_str();
        FreeParlDisplay.partnerTextComplete = 1;
        FreeParlDisplay.learnerText = kLearner.c_str();
        FreeParlDisplay.partnerIcon = kFreeParlIconEarphoneGrey;
        FreeParlDisplay.learnerIcon = kFreeParlIconMicrophone;
        FreeParlDisplay.showHint = true;
        page.ShowPanel(true);
        page.ShowResultText(kLearner.c_str(), true);
        page.StartHintFade(kLearner.c_str());
        page.RestartFreeParlAnimation();
        page.RestartPointAnimation();
        PumpPendingMessages();
        body(state, page);
        page.ShowPanel(false);
    }
    FreeParlDisplay = FreeParlDisplayState{};
    StopBackend();
    ShutdownMessageQueue();
}

// One full repaint of both panes, as a tick does after a change.
void RepaintBusyPage(benchmark::State& state, BackendKind backend)
{
    WithBusyPage(state, backend, [](benchmark::State& running, CFreeParlWnd& page) {
        for (auto _ : running) {
            page.ScrollView()->RefreshPanes();
            FlushPaintingToDisplay(); // what the loop does before it waits
        }
    });
}

void BM_RepaintFreeParlPage(benchmark::State& state)
{
    RepaintBusyPage(state, BackendKind::Headless);
}

// The same with the page shown on an X display (run it under xvfb-run).
void BM_RepaintFreeParlPageOnDisplay(benchmark::State& state)
{
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no display");
        return;
    }
    RepaintBusyPage(state, BackendKind::Sdl2);
}

// A repaint tick of the shown page when nothing changed since its last paint.
void BM_IdleFreeParlPageTick(benchmark::State& state)
{
    WithBusyPage(state, BackendKind::Headless, [](benchmark::State& running, CFreeParlWnd& page) {
        page.HoldAnimations();
        page.HoldHintFade();
        page.HoldFreeParlResult();
        page.ScrollView()->RefreshPanes(); // the picture of the held page
        page.SendMessage(WM_TIMER, CFreeParlWnd::TIMER_REPAINT_PARTNER, 0);
        for (auto _ : running) {
            page.SendMessage(WM_TIMER, CFreeParlWnd::TIMER_REPAINT_PARTNER, 0);
            FlushPaintingToDisplay();
        }
    });
}

} // namespace

BENCHMARK(BM_RepaintFreeParlPage)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RepaintFreeParlPageOnDisplay)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_IdleFreeParlPageTick)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

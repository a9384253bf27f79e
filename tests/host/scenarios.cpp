/*
 * Builds the list of scripted panel journeys: each has a name, a set of settings and a function
 * that works the buttons, dial or remote keys of the Panel it is given. Small helpers group those
 * inputs into menu steps, and build() registers a journey either once or once per language.
 * Nothing is played here; the functions are stored and run later, so they must not refer to
 * build()'s locals.
 */
#include "scenarios.h"

#include "core/commands.h"
#include "core/params.h"

namespace panel {
namespace {

// Indexed by the value given to ParamId::Language, so the order must match it: 2 gives the suffix
// "ru".
const char* const languageSuffix[5] = {"en", "be", "ru", "tr", "uk"};

void openMenu(Panel& p) { p.longPress(More); }
void ok(Panel& p) { p.shortPress(More); }
void down(Panel& p, int n)
{
    for (int i = 0; i < n; ++i)
        p.shortPress(Next);
}
// The sign gives the direction and the size the number of separate one-step moves: -12 calls
// dial(-1) twelve times, 0 does nothing.
void turn(Panel& p, int steps)
{
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i)
        p.dial(steps < 0 ? -1 : 1);
}
// Opens the n-th entry of "Settings" (0 = Language) and selects its line `line`.
void submenu(Panel& p, int n, int line)
{
    // With n = 2 and line = 5 this is a long press of More, two presses of Next, a short press of
    // More and five more of Next. The line is only selected; callers that edit it press ok()
    // again.
    openMenu(p);
    down(p, n);
    ok(p);
    down(p, line);
}
std::vector<Scenario> build()
{
    std::vector<Scenario> list;
    auto add = [&](const QString& name, Panel::Settings settings, std::function<void(Panel&)> play) {
        list.push_back({name, std::move(settings), std::move(play)});
    };
    // Screens with text, in every language.
    auto addLocalised = [&](const QString& name, Panel::Settings settings, std::function<void(Panel&)> play) {
        for (int l = 0; l < 5; ++l) {
            // A copy for each language, since appending to the shared settings would pile up one
            // Language entry per pass.
            Panel::Settings s = settings;
            s.push_back({ParamId::Language, l});
            add(name + "-" + languageSuffix[l], s, play);
        }
    };

    addLocalised("standby", {}, [](Panel& p) { p.frames(5); });
    addLocalised("volume", {}, [](Panel& p) {
        p.wake();
        turn(p, -12);
        p.frames(5);
    });
    addLocalised("balance", {{ParamId::Balance, -3}}, [](Panel& p) {
        p.wake();
        p.dial(1);
        // Five presses of More lead from volume to balance, which is entry 5 of the params table
        // below.
        for (int i = 0; i < 5; ++i)
            ok(p);
        p.frames(5);
    });
    // The offset and the presses of In belong together: offset 1 goes with two presses, offset 2
    // in the input-kind scenarios with three.
    addLocalised("input-guitar", {{ParamId::InputKind0 + 1, 7}, {ParamId::InputGain0 + 1, 5}},
                 [](Panel& p) {
                     p.wake();
                     p.shortPress(In);
                     p.shortPress(In);
                     p.frames(5);
                 });
    addLocalised("menu-settings", {}, [](Panel& p) {
        openMenu(p);
        down(p, 2);
    });
    addLocalised("menu-language-edit", {}, [](Panel& p) {
        openMenu(p);
        ok(p);
        turn(p, 1);
    });
    addLocalised("menu-audio-edit", {}, [](Panel& p) {
        submenu(p, 2, 5);
        ok(p);
        turn(p, 1);
    });
    addLocalised("menu-tuner-edit", {}, [](Panel& p) {
        submenu(p, 3, 2);
        ok(p);
        turn(p, 1);
    });
    addLocalised("menu-spectrum-edit", {}, [](Panel& p) {
        submenu(p, 4, 1);
        ok(p);
        turn(p, 2);
    });
    addLocalised("menu-display-edit", {}, [](Panel& p) {
        submenu(p, 5, 2);
        ok(p);
        turn(p, -1);
    });
    addLocalised("menu-input-edit", {}, [](Panel& p) {
        submenu(p, 6, 1);
        ok(p);
        turn(p, 1);
    });
    addLocalised("menu-remote", {}, [](Panel& p) { submenu(p, 7, 12); });
    addLocalised("name-editor", {}, [](Panel& p) {
        p.wake();
        p.longPress(Back);
        turn(p, 3);
        p.frames(3);
    });

    // Screens whose pictures do not depend on the language.
    const char* const fields[6] = {"hour", "minute", "second", "day", "month", "year"};
    // f is captured by value because the lambda outlives the loop. Next is pressed f + 1 times:
    // once for hour, six times for year.
    for (int f = 0; f < 6; ++f)
        add(QStringLiteral("time-edit-%1").arg(fields[f]), {}, [f](Panel& p) {
            p.wake();
            p.longPress(In);
            down(p, f + 1);
            p.frames(3);
        });
    const char* const modes[3] = {"stereo", "mixed", "waterfall"};
    // m is both the index of the name and the SpectrumMode value; the mode travels in the
    // settings, so the lambda captures nothing.
    for (int m = 0; m < 3; ++m)
        add(QStringLiteral("spectrum-%1").arg(modes[m]), {{ParamId::AudioInput, 1}, {ParamId::SpectrumMode, m}},
            [](Panel& p) {
                p.wake();
                p.frames(60);
            });
    const char* const params[10] = {"volume", "bass", "middle", "treble", "frontrear",
                                    "balance", "center", "subwoofer", "preamp", "gain"};
    // Starts at 1 because volume has its own scenarios above. After the dial step, i presses of
    // More lead to params[i], so the table must keep the order in which the panel steps through
    // them: 9 presses for gain.
    for (int i = 1; i < 10; ++i)
        add(QStringLiteral("param-%1").arg(params[i]),
            {{ParamId::Bass, 3}, {ParamId::Middle, -2}, {ParamId::Treble, 7}, {ParamId::FrontRear, -7},
             {ParamId::Balance, 2}, {ParamId::Center, -5}, {ParamId::Subwoofer, -15}, {ParamId::Preamp, -20},
             {ParamId::InputGain0, 6}},
            [i](Panel& p) {
                p.wake();
                p.dial(-1);
                for (int k = 0; k < i; ++k)
                    ok(p);
                p.frames(5);
            });
    const int kinds[4] = {1, 3, 9, 12};
    for (int k : kinds)
        add(QStringLiteral("input-kind%1").arg(k), {{ParamId::InputKind0 + 2, k}}, [](Panel& p) {
            p.wake();
            p.shortPress(In);
            p.shortPress(In);
            p.shortPress(In);
            p.frames(5);
        });
    add("tuner-stored", {}, [](Panel& p) {
        p.wake();
        p.frames(10);
    });
    add("tuner-first-station", {{ParamId::TunerFreq, 8750}}, [](Panel& p) {
        p.wake();
        p.frames(10);
    });
    add("tuner-unstored", {{ParamId::TunerFreq, 9960}}, [](Panel& p) {
        p.wake();
        p.frames(10);
    });
    add("tuner-mono-rds-off", {{ParamId::TunerForceMono, 1}, {ParamId::TunerRds, 0}}, [](Panel& p) {
        p.wake();
        p.frames(10);
    });
    add("name-editor-empty", {{ParamId::TunerFreq, 9960}}, [](Panel& p) {
        p.wake();
        p.longPress(Back);
        p.frames(3);
    });
    add("name-editor-first-glyph", {{ParamId::TunerFreq, 9960}}, [](Panel& p) {
        p.wake();
        p.longPress(Back);
        turn(p, -60);  // from "R", past the first character
        p.frames(3);
    });
    add("name-editor-last-glyph", {{ParamId::TunerFreq, 9960}}, [](Panel& p) {
        p.wake();
        p.longPress(Back);
        turn(p, 200);  // past the last character
        p.frames(3);
    });
    add("sleep-timer", {}, [](Panel& p) {
        p.wake();
        p.remoteKey(40);
        p.remoteKey(40);
        p.frames(30);
    });
    add("sleep-timer-off", {}, [](Panel& p) {
        p.wake();
        p.remoteKey(40);
        p.frames(5);
    });
    return list;
}

}  // namespace

const std::vector<Scenario>& scenarios()
{
    // Built on the first call only; later calls return a reference to the same list.
    static const std::vector<Scenario> list = build();
    return list;
}

}  // namespace panel

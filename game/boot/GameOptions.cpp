/*
 * Turns the command line into a GameOptions, or into an exit code when the run should end at once.
 * Validators judge single values while CLI11 parses; checks on combinations come afterwards, since
 * they need to know which options were given. Options whose absence matters are parsed into plain
 * locals and copied into the optional fields only when given, while flags and fields with a usable
 * default are bound directly. A refused option prints a message and yields no options, so a caller
 * gets either a complete result or none.
 */
#include "game/boot/GameOptions.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>
#include <sstream>

#include <CLI/CLI.hpp>

namespace Corvel
{

namespace
{
/// How a refused value is shown: quoted, so that an empty one is seen.
std::string ShownValue(const std::string& input)
{
    // Both branches must have type std::string for the conditional, hence the explicit conversion
    // of the literal.
    return input.empty() ? std::string("an empty value") : "\"" + input + "\"";
}

/// A decimal whole number from `min` to `max`; anything else is refused with what the option expects.
CLI::Validator WholeNumber(long long min, long long max, const std::string& expected)
{
    // CLI11 reads the returned string as the verdict: empty accepts the value, anything else is
    // the error shown. The limits and wording are captured by value because the validator outlives
    // this call. The empty description adds no extra text to the option's help line.
    return CLI::Validator(
        [min, max, expected](std::string& input)
        {
            // Parsing in long long lets one validator serve int, long and uint32 options:
            // 4294967296 is still read correctly here and then refused by the range, instead of
            // wrapping to 0.
            long long value = 0;
            const char* end = input.data() + input.size();
            const auto [stop, error] = std::from_chars(input.data(), end, value);
            // from_chars stops at the first character it cannot use, so stop != end catches
            // trailing text: "12a" gives 12 but stops at the a. It takes no leading blank or plus
            // sign, and a number too large for long long comes back as an error.
            if (input.empty() || error != std::errc() || stop != end || value < min || value > max)
            {
                return "expected " + expected + ", got " + ShownValue(input);
            }
            // Accepts the value. It is a std::string and not "" because a lambda's returns must
            // all deduce the same type.
            return std::string();
        },
        "");
}

/// A finite number of seconds, 0 or more, or above 0 when `aboveZero` (strtod would take "nan" and "inf").
CLI::Validator Seconds(bool aboveZero = false)
{
    return CLI::Validator(
        [aboveZero](std::string& input)
        {
            double value = 0.0;
            const char* end = input.data() + input.size();
            const auto [stop, error] = std::from_chars(input.data(), end, value);
            // from_chars itself accepts "nan" and "inf", so isfinite is what keeps them out; NaN
            // would otherwise pass, as its comparisons with 0 are all false. With aboveZero, "0"
            // is refused but "0.01" passes.
            if (input.empty() || error != std::errc() || stop != end || !std::isfinite(value) ||
                value < 0.0 || (aboveZero && value == 0.0))
            {
                // The leading std::string is needed: a literal and the conditional's result are
                // both character pointers, which cannot be added.
                return std::string("expected a finite number of seconds ") +
                       (aboveZero ? "above 0" : "of at least 0") + ", got " + ShownValue(input);
            }
            return std::string();
        },
        "");
}

/// A share from 0 to 1 (a rate of the local mediation service).
CLI::Validator Share()
{
    return CLI::Validator(
        [](std::string& input)
        {
            double value = 0.0;
            const char* end = input.data() + input.size();
            const auto [stop, error] = std::from_chars(input.data(), end, value);
            // Both ends are allowed, so "0" and "1" pass and "1.01" does not. "25%" is refused
            // because parsing stops at the percent sign; a quarter is written 0.25.
            if (input.empty() || error != std::errc() || stop != end || !std::isfinite(value) ||
                value < 0.0 || value > 1.0)
            {
                return "expected a share from 0 to 1, got " + ShownValue(input);
            }
            return std::string();
        },
        "");
}
} // namespace

// Each return sets exitCode, also the successful one, so the caller need not initialise it. An
// empty result means the process should end with that code, which is kExitOk after help or
// version.
std::optional<GameOptions> ParseGameOptions(int argc, char** argv, int& exitCode)
{
    CLI::App app{"Disc Duel: fling discs at ranked target zones against a computer opponent."};
    app.set_version_flag("--version", "Disc Duel 0.1");
    GameOptions options;
    // These locals receive the parsed values, but their starting zeros say nothing about whether
    // an option was given. For that the pointer returned by add_option is kept: it tests true only
    // if the option was on the command line, so --theme 0 differs from no --theme.
    long frames = 0;
    std::uint32_t seed = 0;
    std::string dataDir;
    std::string contentDir;
    int theme = 0;
    int level = 0;
    std::uint32_t utcNow = 0;
    // Held as long long to match the validator's parameters; uint32's largest value does not fit
    // in a 32-bit int.
    constexpr long long kMaxUint32 = std::numeric_limits<std::uint32_t>::max();
    const std::string kAtLeastOne = "a whole number of at least 1";
    const std::string kAtLeastZero = "a whole number of at least 0";
    app.add_flag("--headless", options.headless, "No window and no GPU; frames run on a virtual clock");
    // The limit is int's maximum although the target is long, because long has only 32 bits on
    // some platforms; the accepted range is thus the same everywhere.
    auto* framesOption = app.add_option("--frames", frames, "Frames to run, then quit (headless default 600)")
                             ->check(WholeNumber(1, std::numeric_limits<int>::max(), kAtLeastOne));
    auto* seedOption = app.add_option("--seed", seed, "Seed for a deterministic run")
                           ->check(WholeNumber(0, kMaxUint32, "a whole number from 0 to 4294967295"));
    auto* dataOption =
        app.add_option("--data-dir", dataDir, "Folder of the save file, preferences and analytics");
    auto* contentOption = app.add_option("--content", contentDir, "Content folder (designer data)");
    auto* themeOption = app.add_option("--theme", theme, "Play this theme instead of the configured one")
                            ->check(WholeNumber(0, std::numeric_limits<int>::max(), kAtLeastZero));
    auto* levelOption =
        app.add_option("--level", level, "Load this level index instead of the one progress chooses")
            ->check(WholeNumber(0, std::numeric_limits<int>::max(), kAtLeastZero));
    app.add_flag("--check-content", options.checkContent,
                 "Load and check all content, then exit (3 when bad)");
    app.add_flag("--dump-save", options.dumpSave, "Print the JSON of the save in the data folder, then exit");
    // The vector collects several settings in the order given. The KEY=VALUE form is not examined
    // here, so whoever applies them has to handle a malformed one.
    app.add_option("--set-save", options.setSave,
                   "Set one member of the save (KEY=VALUE) and write it, then exit");
    app.add_flag("--log-json", options.logJson, "Print a JSON line for every analytics event and level load");
    auto* utcOption =
        app.add_option("--utc-now", utcNow, "Fix the wall clock at these Unix seconds (UTC)")
            ->check(WholeNumber(0, kMaxUint32, "a whole number of Unix seconds from 0 to 4294967295"));
    // Bound directly to the field: the minimum of 1 leaves the default 0 to mean that no step was
    // asked for.
    auto* utcStepOption =
        app.add_option("--utc-step", options.utcStep,
                       "With --utc-now and --autoplay: seconds the fixed clock moves on after each match")
            ->check(WholeNumber(1, kMaxUint32, "a whole number of seconds from 1 to 4294967295"));
    int matches = 0;
    app.add_flag("--autoplay", options.autoplay,
                 "A bot plays the player's side through the same touches as a finger");
    auto* matchesOption =
        app.add_option("--matches", matches, "With --autoplay: matches to play in a row, then quit")
            ->check(WholeNumber(1, std::numeric_limits<int>::max(), kAtLeastOne));
    long long monkey = 0;
    auto* monkeyOption =
        app.add_option("--monkey", monkey,
                       "Headless: N random touches and back-key presses on every screen, checking the save")
            ->check(WholeNumber(1, std::numeric_limits<int>::max(), kAtLeastOne));
    app.add_flag("--offscreen", options.offscreen,
                 "Real rendering without a display (SDL offscreen driver); frames run on a virtual clock");
    std::string screenshot;
    auto* screenshotOption =
        app.add_option("--screenshot", screenshot,
                       "Write a PNG of the frame at --screenshot-at to this file (not headless)");
    // No pointer is kept, as the field already holds its default of 3 seconds and parsing simply
    // overwrites it. 0 is accepted as a time.
    app.add_option("--screenshot-at", options.screenshotAt,
                   "Game time of the screenshot in seconds (default 3)")
        ->check(Seconds());
    std::string shots;
    auto* shotsOption =
        app.add_option("--shots", shots,
                       "Write a PNG every --shot-every seconds of game time into this folder (not headless)");
    // Strictly above 0, because this is an interval between pictures and not a moment like
    // --screenshot-at.
    auto* shotEveryOption =
        app.add_option("--shot-every", options.shotEvery, "Seconds of game time between two --shots pictures")
            ->check(Seconds(true));
    app.add_flag("--dev-overlay", options.devOverlay,
                 "Start with the developer overlay shown (F1 toggles it)");
    app.add_flag("--bench", options.bench,
                 "Print the speed report (match speed, physics, opponent plans, frames, boot, memory), "
                 "then exit; with --log-json as one JSON line");
    // The report's child runs measure themselves with these.
    app.add_flag("--report-frames", options.reportFrames)->group("");
    app.add_flag("--report-boot", options.reportBoot)->group("");
    app.add_flag("--report-memory", options.reportMemory)->group("");
    app.add_flag("--no-ads", options.noAds, "Ads off (application.enableAds false): the plain paths only");
    float adsFill = 0.0f;
    float adsLoadFail = 0.0f;
    float adsDisplayFail = 0.0f;
    float adsDismissEarly = 0.0f;
    std::string adsAgent;
    auto* adsFillOption =
        app.add_option("--ads-fill", adsFill, "Share of the local mediation service's loads that find an ad")
            ->check(Share());
    auto* adsLoadFailOption = app.add_option("--ads-load-fail", adsLoadFail,
                                             "Share of the local mediation service's loads that fail")
                                  ->check(Share());
    auto* adsDisplayFailOption = app.add_option("--ads-display-fail", adsDisplayFail,
                                                "Share of the local mediation service's shows that fail")
                                     ->check(Share());
    auto* adsDismissOption = app.add_option("--ads-dismiss-early", adsDismissEarly,
                                            "Share of rewarded videos the viewer closes before the end")
                                 ->check(Share());
    // IsMember compares exactly, case included, so "Editor" is refused.
    auto* adsAgentOption = app.add_option("--ads-agent", adsAgent,
                                          "The ads agent: mediation (local mediation service) or editor")
                               ->check(CLI::IsMember({"mediation", "editor"}));
    std::string adsPreview;
    auto* adsPreviewOption =
        app.add_option("--ads-preview", adsPreview,
                       "Show one ad (rewarded or interstitial) a few seconds after the main menu is up")
            ->check(CLI::IsMember({"rewarded", "interstitial"}));
    app.add_flag("--practice", options.practice,
                 "Open the practice throw (the slingshot board) once the main menu is up");
    int balanceRuns = 0;
    int balanceJobs = 0;
    std::string balanceSkills;
    std::string balanceDifficulties;
    std::string balanceOut;
    app.add_flag("--balance", options.balance,
                 "Play every level of every theme many times with the bot against each opponent difficulty "
                 "(headless, in child runs) and write the balance report; --theme and --level narrow it");
    // An empty group name keeps the option out of --help while it still parses; it is meant for
    // the balance report's child runs.
    app.add_flag("--balance-level", options.balanceLevel)->group("");
    auto* balanceRunsOption = app.add_option("--balance-runs", balanceRuns,
                                             "With --balance: matches per level, skill and difficulty")
                                  ->check(WholeNumber(1, 100000, kAtLeastOne + " (up to 100000)"));
    auto* balanceJobsOption =
        app.add_option("--balance-jobs", balanceJobs, "With --balance: levels played at once (default half the processors, up to 8)")
            ->check(WholeNumber(1, 64, "a whole number from 1 to 64"));
    // Taken as raw text and split further down, so that a bad entry can be named on its own in the
    // message.
    auto* balanceSkillsOption = app.add_option("--balance-skills", balanceSkills,
                                               "With --balance: the bot's skills, 0 to 1, comma-separated");
    auto* balanceDifficultiesOption = app.add_option(
        "--balance-difficulties", balanceDifficulties,
        "With --balance: opponent difficulties, comma-separated: game (the game's choice) or 0-3");
    auto* balanceOutOption = app.add_option("--balance-out", balanceOut,
                                            "With --balance: the report's folder (default build/balance)");
    std::string shoot;
    auto* shootOption =
        app.add_option("--shoot", shoot,
                       "Headless: throw one player disc planned for D units, A degrees off straight (D,A)");
    try
    {
        // CLI11 reports --help and --version by throwing as well, so the handler below serves both
        // wrong input and these normal requests.
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& e)
    {
        // app.exit prints the help, version or error text and returns CLI11's own code. Zero
        // stands for help or version; its various error codes are folded into the single
        // kExitBadArguments.
        exitCode = app.exit(e) == 0 ? kExitOk : kExitBadArguments;
        return std::nullopt;
    }
    // Options that would be silently ignored in this combination are refused instead.
    auto refuse = [&](const std::string& option, const std::string& why)
    {
        // Goes through app.exit so that these refusals look like the parser's own errors, with the
        // option's name in front. The returned nullopt converts to the function's result type,
        // which lets a check say "return refuse(...)" in one statement.
        app.exit(CLI::ValidationError(option, why));
        exitCode = kExitBadArguments;
        return std::nullopt;
    };
    if (*utcStepOption && (!*utcOption || !options.autoplay))
    {
        return refuse("--utc-step",
                      "needs --utc-now T and --autoplay: it moves the bot session's fixed clock on");
    }
    if (options.practice && (*shootOption || options.autoplay))
    {
        return refuse("--practice", "opens a screen to look at; --shoot and --autoplay play matches instead");
    }
    // The tuning options are valid for the whole report and for its one-level child run alike.
    const bool balanceRun = options.balance || options.balanceLevel;
    // std::pair deduces a const char* from each literal, whatever its length, so the entries share
    // one type and can form a list. The loop stops at the first offending option.
    for (auto [option, name] :
         {std::pair{balanceRunsOption, "--balance-runs"}, std::pair{balanceJobsOption, "--balance-jobs"},
          std::pair{balanceSkillsOption, "--balance-skills"},
          std::pair{balanceDifficultiesOption, "--balance-difficulties"},
          std::pair{balanceOutOption, "--balance-out"}})
    {
        if (*option && !balanceRun)
        {
            return refuse(name, "needs --balance");
        }
    }
    // --theme and --level are absent from this list on purpose: they narrow the report.
    if (options.balance && (options.autoplay || options.offscreen || *shootOption || *screenshotOption ||
                            *shotsOption || options.bench))
    {
        return refuse("--balance", "plays its own headless matches; it takes no --autoplay, --offscreen, "
                                   "--shoot, --screenshot, --shots or --bench");
    }
    // Tests whether the options were given, not their values, as 0 is a valid theme and a valid
    // level index.
    if (options.balanceLevel && (!*themeOption || !*levelOption))
    {
        return refuse("--balance-level", "needs --theme T and --level K");
    }
    if (*balanceSkillsOption)
    {
        // getline yields no final empty item, so "0.5," would otherwise pass as the single skill
        // 0.5. Empty items elsewhere, as in "0.5,,1", do reach the loop and are refused there.
        if (!balanceSkills.empty() && balanceSkills.back() == ',')
        {
            return refuse("--balance-skills", "expected skills from 0 to 1 separated by commas, got " +
                                                  ShownValue(balanceSkills));
        }
        std::istringstream in(balanceSkills);
        for (std::string item; std::getline(in, item, ',');)
        {
            double value = 0.0;
            const char* end = item.data() + item.size();
            const auto [stop, error] = std::from_chars(item.data(), end, value);
            // Same rules as Share, applied to each item: "0.5,1" gives two skills, while "0.5, 1"
            // is refused because from_chars does not skip the blank.
            if (item.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < 0.0 ||
                value > 1.0)
            {
                return refuse("--balance-skills",
                              "expected skills from 0 to 1 separated by commas, got " + ShownValue(item));
            }
            options.balanceSkills.push_back(static_cast<float>(value));
        }
        // Reached with nothing stored when the value was empty, since the loop then never runs.
        // Refusing it matters because an empty list means the report's defaults.
        if (options.balanceSkills.empty())
        {
            return refuse("--balance-skills", "expected at least one skill from 0 to 1");
        }
    }
    if (*balanceDifficultiesOption)
    {
        if (!balanceDifficulties.empty() && balanceDifficulties.back() == ',')
        {
            return refuse("--balance-difficulties", "expected game or 0 to 3 separated by commas, got " +
                                                        ShownValue(balanceDifficulties));
        }
        std::istringstream in(balanceDifficulties);
        for (std::string item; std::getline(in, item, ',');)
        {
            if (item == "game")
            {
                // -1 marks the game's own choice, apart from the forced difficulties 0 to 3.
                options.balanceDifficulties.push_back(-1);
            }
            else if (item.size() == 1 && item[0] >= '0' && item[0] <= '3')
            {
                // The size test above rules out "12" and "03". Subtracting the character '0' gives
                // the digit's value, so '2' becomes 2. Order and repeats are kept as typed.
                options.balanceDifficulties.push_back(item[0] - '0');
            }
            else
            {
                return refuse("--balance-difficulties",
                              "expected game or 0 to 3 separated by commas, got " + ShownValue(item));
            }
        }
        if (options.balanceDifficulties.empty())
        {
            return refuse("--balance-difficulties", "expected at least one difficulty (game or 0 to 3)");
        }
    }
    // Left unset when not given, so the code that runs the report can apply its own default.
    if (*balanceRunsOption)
        options.balanceRuns = balanceRuns;
    if (*balanceJobsOption)
        options.balanceJobs = balanceJobs;
    if (*balanceOutOption)
    {
        if (balanceOut.empty())
        {
            return refuse("--balance-out", "expected a folder, got an empty value");
        }
        options.balanceOut = balanceOut;
    }
    // Set before the screenshot and shots checks below, which read options.headless and so refuse
    // pictures for this child run too.
    if (options.balanceLevel)
    {
        options.headless = true;
    }
    if (*matchesOption && !options.autoplay)
    {
        return refuse("--matches", "needs --autoplay: only the bot plays matches in a row");
    }
    // Tests the --shoot option itself, because options.shoot is filled only at the end of the
    // function.
    if (*monkeyOption && (options.autoplay || options.offscreen || *shootOption))
    {
        return refuse("--monkey", "runs headless on its own: it goes with neither --autoplay, --offscreen "
                                  "nor --shoot");
    }
    // --shoot has not switched headless on yet at this point, so it is tested separately. The
    // message names whichever of the two rules out drawing, --headless first when both were given.
    if (*screenshotOption && (options.headless || *shootOption))
    {
        return refuse("--screenshot", std::string("needs a drawn run (a window or --offscreen); ") +
                                          (options.headless ? "--headless" : "--shoot runs headless and") +
                                          " draws nothing");
    }
    if (*shotsOption && (options.headless || *shootOption))
    {
        return refuse("--shots", std::string("needs a drawn run (a window or --offscreen); ") +
                                     (options.headless ? "--headless" : "--shoot runs headless and") +
                                     " draws nothing");
    }
    // This check and the next make the pair inseparable. Together with the validator they ensure
    // that options.shots is never set with an interval of 0.
    if (*shotsOption && !*shotEveryOption)
    {
        return refuse("--shots", "needs --shot-every S, the seconds of game time between two pictures");
    }
    if (*shotEveryOption && !*shotsOption)
    {
        return refuse("--shot-every", "needs --shots DIR, the folder the pictures go to");
    }
    if (*shotsOption)
    {
        // The error_code form reports failure without throwing, so it can become an ordinary
        // refusal.
        std::error_code error;
        std::filesystem::create_directories(shots, error);
        // create_directories returns false for a folder that already exists, so its result cannot
        // be the test; is_directory is asked instead, and only once the path is non-empty and no
        // error was reported. The system's reason is added to the message when there is one.
        if (shots.empty() || error || !std::filesystem::is_directory(shots))
        {
            return refuse("--shots", "cannot make the folder " + ShownValue(shots) +
                                         (error ? ": " + error.message() : std::string()));
        }
        options.shots = shots;
    }
    // With ads off these settings would have no effect, so even a harmless value such as
    // --ads-fill 0 is refused.
    for (auto [option, name] :
         {std::pair{adsFillOption, "--ads-fill"}, std::pair{adsLoadFailOption, "--ads-load-fail"},
          std::pair{adsDisplayFailOption, "--ads-display-fail"},
          std::pair{adsDismissOption, "--ads-dismiss-early"}, std::pair{adsAgentOption, "--ads-agent"},
          std::pair{adsPreviewOption, "--ads-preview"}})
    {
        if (*option && options.noAds)
        {
            return refuse(name, "has nothing to set with --no-ads");
        }
    }
    // From here on, values are copied only for options that were given. --ads-fill 0 therefore
    // stores a real 0, no load finds an ad, while leaving it out keeps the configured share.
    if (*adsFillOption)
        options.adsFill = adsFill;
    if (*adsLoadFailOption)
        options.adsLoadFail = adsLoadFail;
    if (*adsDisplayFailOption)
        options.adsDisplayFail = adsDisplayFail;
    if (*adsDismissOption)
        options.adsDismissEarly = adsDismissEarly;
    if (*adsAgentOption)
        options.adsAgent = adsAgent;
    if (*adsPreviewOption)
        options.adsPreview = adsPreview;
    if (*framesOption)
        options.frames = frames;
    if (*seedOption)
        options.seed = seed;
    if (*dataOption)
        options.dataDir = dataDir;
    if (*contentOption)
        options.contentDir = contentDir;
    if (*themeOption)
        options.theme = theme;
    if (*levelOption)
        options.level = level;
    if (*utcOption)
        options.utcNow = utcNow;
    if (*screenshotOption)
    {
        options.screenshot = screenshot;
    }
    if (*matchesOption)
    {
        options.matches = matches;
    }
    if (*monkeyOption)
    {
        options.monkey = monkey;
        // The touch monkey implies headless, so --headless need not be given with it.
        options.headless = true;
    }
    if (*shootOption)
    {
        float distance = 0.0f;
        float angle = 0.0f;
        char comma = 0;
        std::istringstream in(shoot);
        // "12,30" reads as 12, a comma and 30. eof must be reached, so "12,30x" is refused, and so
        // is a trailing blank; blanks around the comma are skipped by the stream. Writing
        // !(distance > 0) refuses 0, negatives and NaN in one test, while the angle may be
        // negative.
        if (!(in >> distance >> comma >> angle) || comma != ',' || !(distance > 0.0f) || !in.eof())
        {
            std::cerr << "--shoot " << shoot
                      << ": expected D,A (a distance above 0 and an angle in degrees)\n";
            // Sets the code itself, as this message is printed straight to the error stream and
            // does not go through refuse.
            exitCode = kExitBadArguments;
            return std::nullopt;
        }
        options.shoot = std::make_pair(distance, angle);
        // A test throw is headless by definition, whether or not --headless was given.
        options.headless = true;
    }
    exitCode = kExitOk;
    return options;
}

} // namespace Corvel

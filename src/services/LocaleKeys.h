#pragma once
// Every localization key of the game, in one list, but for the maps' titles (MapTitleKey below). Each language file
// under assets/localization/ holds exactly these keys and a title for each map (Locale::CheckKeys); a label or a
// run-time text takes a LocaleKey, which only a key of this list makes, so a misspelt key fails the build:
//     UiBuilder::Label("TapToStart", root, U::kCenter, {0, -120}, {900, 140}, "tapToStart", 96);
//     localizeTutorial->localizationKey = "tutorial1";
//     localizeTutorial->UpdateLocale();
// A value may hold "\n" (a line break), "{0}" (the number the label was given) and "{0:form|form|...}" (the
// plural form of that number, in the order of the language's plural categories; see Locale::PluralForm). A file
// may also hold a key followed by "." and a number ("make360.1=Do one 360 spin"): the text for exactly that
// number, where the general one reads badly; without it the key's own value is used.
#include <optional>
#include <string_view>

namespace vx {

// X(screen, key): the screen is the scene whose builder uses the key first ("" for the race scenes and the
// overlays every scene has). The key is its own identifier.
#define VX_LOCALE_KEYS(X)                                                                \
    /* Race screen */                                                                    \
    X("", scoreCaption)                                                                  \
    X("", bestScore)                                                                     \
    X("", tapToStart)                                                                    \
    X("", steerHint)                                                                     \
    X("", questCaption)                                                                  \
    X("", freeShield)                                                                    \
    X("", watchVideo)                                                                    \
    X("", paused)                                                                        \
    X("", resume)                                                                        \
    X("", restart)                                                                       \
    X("", garage)                                                                        \
    X("", settings)                                                                      \
    X("", mainMenu)                                                                      \
    X("", howToPlay)                                                                     \
    X("", ok)                                                                            \
    X("", loading)                                                                       \
    /* Tutorials */                                                                      \
    X("", tutorial1)                                                                     \
    X("", tutorial2)                                                                     \
    X("", tutorial3)                                                                     \
    X("", tutorialZombie)                                                                \
    /* Wall-tap banner */                                                                \
    X("", walltapZone)                                                                   \
    X("", perfect)                                                                       \
    X("", tryAgain)                                                                      \
    /* Quest types (quest panel) and quest texts (finish panel) */                       \
    X("", turn360)                                                                       \
    X("", walltaps)                                                                      \
    X("", ball)                                                                          \
    X("", score)                                                                         \
    X("", adsCars)                                                                       \
    X("", getScores)                                                                     \
    X("", gainScores)                                                                    \
    X("", makeWalltaps)                                                                  \
    X("", make360)                                                                       \
    X("", hitBalls)                                                                      \
    X("", watchAds)                                                                      \
    X("", watchAnAd)                                                                     \
    /* Finish panel and its offers */                                                    \
    X("", raceNumber)                                                                    \
    X("", newBest)                                                                       \
    X("", bestCaption)                                                                   \
    X("", freeCoins)                                                                     \
    X("", watchShortVideo)                                                               \
    X("", freeGift)                                                                      \
    X("", freeGiftCoins)                                                                 \
    X("", open)                                                                          \
    X("", winNewCar)                                                                     \
    X("", spinRoulette)                                                                  \
    X("", spin)                                                                          \
    X("", enjoyingIt)                                                                    \
    X("", rateUs)                                                                        \
    X("", playAgain)                                                                     \
    X("", menu)                                                                          \
    X("", randomCar)                                                                     \
    /* Trial car panels */                                                               \
    X("", freeTrial)                                                                     \
    X("", trialHint)                                                                     \
    X("", trialOver)                                                                     \
    X("", trialOverHint)                                                                 \
    X("", tryNow)                                                                        \
    X("", later)                                                                         \
    /* Ad overlay and leaderboard screen */                                              \
    X("", advertisement)                                                                 \
    X("", rewardedVideo)                                                                 \
    X("", watchToEnd)                                                                    \
    X("", skipNoReward)                                                                  \
    X("", close)                                                                         \
    X("", leaderboards)                                                                  \
    X("", saveNoticeTitle)                                                               \
    X("", saveNoticeHint)                                                                \
    /* Replays: the label of a playback, the finish panel's WATCH, the best runs */      \
    X("", replayLabel)                                                                   \
    X("", watchRun)                                                                      \
    X("", bestRuns)                                                                      \
    /* Main menu: buttons, consent, quit, error, difficulty, free gift and daily spin */ \
    X("MainMenu", play)                                                                  \
    X("MainMenu", roulette)                                                              \
    X("MainMenu", leaderboard)                                                           \
    X("MainMenu", likeUs)                                                                \
    X("MainMenu", consentTitle)                                                          \
    X("MainMenu", consentText)                                                           \
    X("MainMenu", accept)                                                                \
    X("MainMenu", quit)                                                                  \
    X("MainMenu", privacyPolicy)                                                         \
    X("MainMenu", termsOfService)                                                        \
    X("MainMenu", quitTitle)                                                             \
    X("MainMenu", yes)                                                                   \
    X("MainMenu", no)                                                                    \
    X("MainMenu", errorTitle)                                                            \
    X("MainMenu", errorText)                                                             \
    X("MainMenu", difficulty)                                                            \
    X("MainMenu", easy)                                                                  \
    X("MainMenu", normal)                                                                \
    X("MainMenu", hard)                                                                  \
    X("MainMenu", freeGiftReady)                                                         \
    X("MainMenu", dailySpin)                                                             \
    X("MainMenu", dailySpinIn)                                                           \
    X("MainMenu", dailySpinReady)                                                        \
    X("MainMenu", notificationMessage)                                                   \
    X("MainMenu", notificationSummary)                                                   \
    /* Settings */                                                                       \
    X("Settings", sound)                                                                 \
    X("Settings", soundOn)                                                               \
    X("Settings", soundOff)                                                              \
    X("Settings", graphics)                                                              \
    X("Settings", qualityLow)                                                            \
    X("Settings", qualityMedium)                                                         \
    X("Settings", qualityHigh)                                                           \
    X("Settings", language)                                                              \
    X("Settings", apply)                                                                 \
    X("Settings", credits)                                                               \
    X("Settings", fpsMeter)                                                              \
    X("Settings", resetProgress)                                                         \
    X("Settings", resetTitle)                                                            \
    X("Settings", resetText)                                                             \
    X("Settings", back)                                                                  \
    /* Credits */                                                                        \
    X("Credits", soundtrack)                                                             \
    X("Credits", specialThanks)                                                          \
    X("Credits", madeBy)                                                                 \
    /* Garage */                                                                         \
    X("Cars", common)                                                                    \
    X("Cars", rare)                                                                      \
    X("Cars", epic)                                                                      \
    X("Cars", powerUps)                                                                  \
    X("Cars", magnet)                                                                    \
    X("Cars", shield)                                                                    \
    X("Cars", carsCount)                                                                 \
    X("Cars", wonOnRoulette)                                                             \
    X("Cars", wonWithVideos)                                                             \
    X("Cars", unlockWithAds)                                                             \
    X("Cars", ownedForever)                                                              \
    X("Cars", noConnection)                                                              \
    X("Cars", noConnectionText)                                                          \
    /* Roulette and the new-car reveal */                                                \
    X("Roulette", spinFor)                                                               \
    X("Roulette", allUnlocked)                                                           \
    X("Roulette", notEnoughCoins)                                                        \
    X("RouletteNewCar", newCar)                                                          \
    X("RouletteNewCar", youWon)                                                          \
    X("RouletteNewCar", alreadyOwned)

// One row of the table. Both views point at string literals from the macro list, so a row owns
// nothing and stays valid for the whole process. The scene takes no part in the checks and
// searches below, so changing it does not affect which keys compile.
struct LocaleKeyEntry {
    std::string_view key;
    std::string_view scene;  // "" for the race scenes and the overlays every scene has
};

// #key turns the identifier into its text, so X("Cars", magnet) becomes LocaleKeyEntry{"magnet",
// "Cars"}; note that the two arguments change places. The comma belongs to the macro because the
// list puts nothing between its X calls, and the one left after the last row is allowed in a
// braced initializer. An operand of # is not macro-expanded, so a key that is also the name of a
// macro keeps its spelling.
#define VX_LOCALE_ENTRY(scene, key) LocaleKeyEntry{#key, scene},
// The length comes from the list, so one new X line is all that a new key needs in this header.
// constexpr lets the LocaleKey constructor read the table while compiling, and inline makes the
// source files that include the header share one table. Rows keep the order of the list.
inline constexpr LocaleKeyEntry kLocaleKeys[] = {VX_LOCALE_KEYS(VX_LOCALE_ENTRY)};
#undef VX_LOCALE_ENTRY

// An exact, case-sensitive test: "mapCity" is a key, while "mapcity" and "map" are not. It has to
// stay constexpr, because the consteval constructor of LocaleKey calls it during compilation.
constexpr bool IsLocaleKey(std::string_view key) {
    for (const LocaleKeyEntry& e : kLocaleKeys)
        if (e.key == key) return true;
    // Empty text ends here too, since the list has no empty key. A caller that accepts "" must
    // test for it first, as the LocaleKey constructor does.
    return false;
}

// Reached only while compiling a LocaleKey from a string that is not in the list above: the build stops here.
void ThisKeyIsNotInLocaleKeysH();

// A key of the list above, a map's title (MapTitleKey), or no key (a text shown as written). Literals are checked when
// compiling; keys that only exist at run time (quest data) go through Find.
class LocaleKey {
public:
    // Gives the same state as LocaleKey(""). Being constexpr and not consteval, it also works for
    // objects created at run time, which can be assigned their key later.
    constexpr LocaleKey() = default;
    // "" is no key: a label whose key code sets later.
    consteval LocaleKey(const char* key) : value_(key) {
        // The call is never carried out. A consteval constructor must be evaluated while
        // compiling, and ThisKeyIsNotInLocaleKeysH is not constexpr, so merely reaching it means
        // the conversion is no constant expression and the build fails. "tapToStart" is listed, so
        // the call is skipped; "tapToStrat" would reach it. The check works only as long as that
        // function stays non-constexpr and the constructor consteval. The empty() test comes first
        // because IsLocaleKey("") is false and would otherwise reject a label without a key.
        if (!value_.empty() && !IsLocaleKey(value_)) ThisKeyIsNotInLocaleKeysH();
    }
    // The listed key spelt so; none (with no log: callers say what they looked up) when it is not listed.
    static constexpr std::optional<LocaleKey> Find(std::string_view key) {
        // The result is built from e.key and not from the argument. The argument may view a
        // temporary string, while e.key views a literal that lasts as long as the process, so the
        // returned key may outlive what the caller passed in. The private constructor is used
        // because the public one takes only text fixed at compile time.
        for (const LocaleKeyEntry& e : kLocaleKeys)
            if (e.key == key) return LocaleKey(e.key, 0);
        // Find("") ends here as well: it gives no value, whereas the literal "" gives an empty
        // LocaleKey. Callers can therefore tell a name that is not listed from a text that has no
        // key on purpose.
        return std::nullopt;
    }

    // The view is of static text and may be kept after the LocaleKey is gone. Test empty() before
    // passing it to Locale::Find: a file line that starts with "=" puts an empty key in the table,
    // and an empty view would match it.
    constexpr std::string_view value() const { return value_; }
    // True for a default LocaleKey and for one made from "". A key that Find returned is never
    // empty, because the list has no empty entry.
    constexpr bool empty() const { return value_.empty(); }
    // Compare two keys by their values: key == other.value().
    friend constexpr bool operator==(LocaleKey a, std::string_view b) { return a.value_ == b; }

private:
    friend std::optional<LocaleKey> MapTitleKey(std::string_view levelName);
    constexpr LocaleKey(std::string_view listed, int) : value_(listed) {}
    std::string_view value_;
};

// The key of a map's title, "map" followed by the map's name ("mapCity" for "City"), for every map in the list of
// maps (Levels.h), an added one too; none for any other name. Map titles follow that list rather than the one
// above, so that a new map needs no entry here; the key stays valid while its map is listed.
std::optional<LocaleKey> MapTitleKey(std::string_view levelName);

}  // namespace vx

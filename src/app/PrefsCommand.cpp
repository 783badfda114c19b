#include "app/PrefsCommand.h"

#include <charconv>
#include <cstdio>

#include "app/CommandLine.h"
#include "engine/PlayerPrefs.h"
#include "menus/FirstLaunchScript.h"
#include "services/GameData.h"

namespace vx {

namespace {
// How long a write waits for a store another program holds locked (a running game commits in milliseconds).
constexpr double kLockWaitSeconds = 10;
}  // namespace

int RunPrefsCommand(const std::vector<std::string>& args, const std::filesystem::path& dataDir) {
    const std::filesystem::path file = PlayerPrefs::StoreFile(dataDir);
    // A support tool never moves, repairs or creates the store; only a write creates it.
    PlayerPrefs::Open(file, PlayerPrefs::OpenMode::Tool);
    if (!PlayerPrefs::Loaded()) {
        std::fprintf(stderr, "vrellix: cannot read saved progress in %s: %s\n", Printable(file.string()).c_str(),
                     PlayerPrefs::Problem().c_str());
        PlayerPrefs::Close();
        return 1;
    }
    const std::string& verb = args[0];
    int code = 0;
    if (verb == "list") {
        for (auto& e : PlayerPrefs::List()) {
            if (e.isString)
                std::printf("%s\tstring\t%s\n", e.key.c_str(), e.stringValue.c_str());
            else
                std::printf("%s\tint\t%d\n", e.key.c_str(), e.intValue);
        }
    } else if (verb == "get") {
        const std::string& key = args[1];
        if (!PlayerPrefs::HasKey(key)) {
            std::fprintf(stderr, "vrellix: no saved value '%s'\n", Printable(key).c_str());
            code = 1;
        } else {
            bool isString = false;
            for (auto& e : PlayerPrefs::List())
                if (e.key == key) isString = e.isString;
            if (isString)
                std::printf("%s\n", PlayerPrefs::GetString(key).c_str());
            else
                std::printf("%d\n", PlayerPrefs::GetInt(key));
        }
    } else if (verb == "set" || verb == "delete" || verb == "reset") {
        if (verb == "set") {
            const std::string& v = args[2];
            int n = 0;
            auto r = std::from_chars(v.data(), v.data() + v.size(), n);
            if (!v.empty() && r.ec == std::errc() && r.ptr == v.data() + v.size())
                PlayerPrefs::SetInt(args[1], n);
            else
                PlayerPrefs::SetString(args[1], v);
        } else if (verb == "delete") {
            PlayerPrefs::DeleteKey(args[1]);
        } else if (auto err = GameData::Load()) {
            // The catalogue says which cars and quests there are to reset; broken data stops here, before any change.
            std::fprintf(stderr, "vrellix: %s\n", err->c_str());
            PlayerPrefs::Close();
            return 2;
        } else {
            const GameData& data = GameData::Get();
            const auto changes = FirstLaunchScript::Reset(data.cars, static_cast<int>(data.cars.size()), data.quests);
            for (const auto& c : changes)
                std::printf("%s\t%s -> %s\n", c.key.c_str(), c.before.c_str(), c.after.c_str());
            std::printf("saved progress reset to a first start (%zu values changed)\n", changes.size());
        }
        // Success means the change is in the file, not just in this process.
        if (!PlayerPrefs::WaitUntilSaved(kLockWaitSeconds)) {
            std::fprintf(stderr, "vrellix: nothing was stored in %s: %s\n", Printable(file.string()).c_str(),
                         PlayerPrefs::Problem().c_str());
            code = 1;
        }
    }
    PlayerPrefs::Close();
    return code;
}

}  // namespace vx

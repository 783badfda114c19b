// The notice that progress cannot be saved: up while the store cannot be written, over every scene, and gone once
// the waiting values are saved.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/sqlite_fault_vfs.h"
#include "engine/ui/Graphic.h"
#include "scenes/SaveNoticeBuilder.h"
#include "support/SceneHarness.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// The notice's panel, when the notice exists; null otherwise.
GameObject* NoticePanel() {
    GameObject* root = GameObject::Find(SaveNoticeBuilder::kName);
    if (!root) return nullptr;
    Transform* panel = root->transform().Find("SaveNoticePanel");
    return panel ? &panel->gameObject() : nullptr;
}

TEST(SaveNotice, ShowsWhileProgressCannotBeSavedAndGoesOnceItIs) {
    const fs::path dir = fs::temp_directory_path() / ("vx-notice-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    test::FaultVfs vfs;
    PlayerPrefs::retrySeconds = 0;
    {
        SceneHarness h = SceneHarness::Empty({.dataDir = dir});
        SceneManager::Register("One", [](Scene&) {});
        SceneManager::Register("Two", [](Scene&) {});
        h.Load("One");
        h.Step(3);
        EXPECT_TRUE(!NoticePanel() || !NoticePanel()->activeSelf()) << "nothing to tell while saving works";

        test::FaultVfs::diskFull = true;
        PlayerPrefs::SetInt("Coins", 30);
        h.Step();
        ASSERT_NE(NoticePanel(), nullptr);
        EXPECT_TRUE(NoticePanel()->activeSelf());
        Transform* reason = NoticePanel()->transform().Find("SaveNoticeReason");
        ASSERT_NE(reason, nullptr);
        EXPECT_EQ(reason->gameObject().GetComponent<Text>()->text(),
                  "Your progress is kept while the game is open; it keeps trying to save.");

        h.Load("Two");
        h.Step(2);
        ASSERT_NE(NoticePanel(), nullptr) << "the notice stays over the next scene";
        EXPECT_TRUE(NoticePanel()->activeSelf());

        // Room again: the next retry (every few seconds of wall time; every frame here) saves the value and takes the
        // notice down.
        test::FaultVfs::diskFull = false;
        EXPECT_TRUE(h.StepUntil([] { return !NoticePanel()->activeSelf(); }, 300));
        EXPECT_TRUE(PlayerPrefs::CanSaveNow());
        PlayerPrefs::retrySeconds = 3;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(PlayerPrefs::StoreFile(dir).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ival FROM prefs WHERE key = 'Coins'", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 30);
    sqlite3_finalize(st);
    sqlite3_close(db);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vx

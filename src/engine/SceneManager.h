#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class Scene;

// Progress of a background scene load.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
    // The scene does not exist: nothing will load, and the current screen stays as it is.
    bool failed = false;
};

// Scenes are registered builders, loaded by name. Loads take effect at the end of the frame; a background load
// completes a few frames later. Objects marked with DontDestroyOnLoad live on.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(std::string name, Builder builder);
    static bool Exists(std::string_view name);
    static std::vector<std::string> Names();

    // A scene that does not exist is never loaded: the call logs its name, changes nothing and returns false (the
    // background load's operation says `failed`), so the caller can leave its screen as it was.
    static bool LoadScene(std::string_view name);
    static const AsyncOperation& LoadSceneAsync(std::string_view name);
    static Scene& GetActiveScene();
    static const std::string& ActiveSceneName();
    // Frames a background load takes before its scene replaces the active one.
    static inline int asyncFrames = 3;

    // Called by the frame loop at the end of each frame; performs the due load. Returns true when a scene changed.
    static bool ProcessPendingLoad();
    // Builds a scene now (tests and start-up). Returns false for an unknown name.
    static bool LoadNow(std::string_view name);
    static void ClearRegistry();
    // Subsystems that keep per-scene state hear about loads here.
    static inline std::vector<std::function<void(const std::string&)>> onSceneLoaded;
    // Before a load: the scene that is about to be unloaded (still whole), then the new scene just before its
    // builder runs (the old one gone). A replay records from and to these points.
    static inline std::vector<std::function<void(const std::string&)>> onSceneUnloading;
    static inline std::vector<std::function<void(const std::string&)>> onSceneBuilding;
};

}  // namespace vx

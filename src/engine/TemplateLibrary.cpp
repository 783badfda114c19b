/*
 * Keeps templates in one map keyed by their own name. Registering a name again overwrites the
 * template in place.
 */
#include "engine/TemplateLibrary.h"

#include <map>

#include "engine/Log.h"

namespace vx {

namespace {
std::map<std::string, Template, std::less<>>& All() {
    static std::map<std::string, Template, std::less<>> all;
    return all;
}
}  // namespace

void TemplateLibrary::Register(Template t) {
    std::string name = t.name;
    All()[std::move(name)] = std::move(t);
}

const Template* TemplateLibrary::Get(std::string_view name) {
    auto it = All().find(name);
    if (it == All().end()) {
        Log::Error("no template named '{}'", name);
        return nullptr;
    }
    // Map entries do not move when others are added, so the pointer holds until Clear; registering
    // the same name again changes what it points to.
    return &it->second;
}

bool TemplateLibrary::Has(std::string_view name) { return All().find(name) != All().end(); }

std::vector<std::string> TemplateLibrary::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : All()) out.push_back(k);
    return out;
}

void TemplateLibrary::Clear() { All().clear(); }

}  // namespace vx

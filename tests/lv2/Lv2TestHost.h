#pragma once

// The host side the LV2 tests that drive the built module through its C entry points share:
// the module itself and a URID map.
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace t9vlv2test
{
// The built module, loaded once; nullptr when it cannot be.
inline void* module()
{
    static void* handle = dlopen (T9V_LV2_BINARY, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// A symbol of the module, cast to the entry point's type; nullptr when missing.
template <typename Function>
Function entryPoint (const char* name)
{
    return module() != nullptr ? reinterpret_cast<Function> (dlsym (module(), name)) : nullptr;
}

// URIDs numbered from 1 in the order they are first asked for. Not copyable: the map's
// handle is the object itself.
struct UridMap
{
    std::vector<std::string> uris;
    LV2_URID_Map map{ this, [] (LV2_URID_Map_Handle h, const char* uri) -> LV2_URID {
                         return static_cast<UridMap*> (h)->urid (uri);
                     } };
    LV2_Feature feature{ LV2_URID__map, &map };

    UridMap() = default;
    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID urid (const std::string& uri)
    {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri)
                return static_cast<LV2_URID> (i + 1);
        uris.push_back (uri);
        return static_cast<LV2_URID> (uris.size());
    }
};
} // namespace t9vlv2test

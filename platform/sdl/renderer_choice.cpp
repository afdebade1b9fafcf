#include "renderer_choice.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plat {

bool SoftwareRasteriser(const std::string& glRenderer) {
    std::string name = glRenderer;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // Mesa's (also as what a virtual GPU or zink passes on from its host), OSMesa, SwiftShader and
    // Windows' own, under WSL.
    static const char* const kSoftware[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                            "mesa offscreen", "swiftshader", "microsoft basic render driver"};
    for (const char* s : kSoftware) {
        if (name.find(s) != std::string::npos) return true;
    }
    return false;
}

bool GpuDeviceIn(const std::string& devices) {
    bool found = false;
    if (DIR* dri = opendir((devices + "/dri").c_str())) {
        while (const dirent* e = readdir(dri)) {
            if (std::strncmp(e->d_name, "renderD", 7) == 0) {
                found = true;
                break;
            }
        }
        closedir(dri);
    }
    // NVIDIA's driver, WSL's GPU, and the embedded GPUs' own drivers (Mali, Vivante, PowerVR, Adreno).
    static const char* const kOwnDevices[] = {"nvidiactl", "nvidia0", "dxg", "mali0", "galcore", "pvrsrvkm", "kgsl-3d0"};
    for (const char* d : kOwnDevices) {
        if (!found && access((devices + "/" + d).c_str(), F_OK) == 0) found = true;
    }
    return found;
}

}  // namespace plat

#pragma once
// Which SDL renderer shows the picture. An accelerated one where the machine has a GPU; where the
// only GL is a software rasteriser, SDL's software renderer does the same letterboxed, filtered
// stretch for a fraction of the CPU and without a GL context's start-up.
#include <optional>
#include <string>

namespace plat {

// Whether the GL renderer of this name (GL_RENDERER) draws on the CPU.
bool SoftwareRasteriser(const std::string& glRenderer);

// Whether the device folder (normally "/dev") holds a device a GL driver could draw with: a DRM
// render node, or the device of a GPU driver that has none. Where there is none, any GL is a software one.
bool GpuDeviceIn(const std::string& devices);

// Tests stand in for the machine with these, before the display opens: whether it has a GPU device,
// and the name the backend reads from the context of a GL renderer it made. Empty: the machine's own.
void SetGpuDeviceSeen(std::optional<bool> present);
void SetGlRendererSeen(std::optional<std::string> name);

}  // namespace plat

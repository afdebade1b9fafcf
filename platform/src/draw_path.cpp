// Which vector instructions the drawing code uses.
#include "draw_internal.h"
#include "vector_paths.h"

namespace plat {
namespace {

// The fastest path the processor has, at most `wanted`.
DrawPath Supported(DrawPath wanted) {
#ifdef VECTOR_PATHS
    __builtin_cpu_init();  // this may run before libgcc's own start-up code
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl");
    if (wanted == DrawPath::Avx512 && avx512) return DrawPath::Avx512;
    if (wanted != DrawPath::Scalar && __builtin_cpu_supports("avx2")) return DrawPath::Avx2;
#endif
    return DrawPath::Scalar;
}

DrawPath path = Supported(DrawPath::Avx512);

}  // namespace

DrawPath SetDrawPath(DrawPath wanted) {
    path = Supported(wanted);
    return path;
}

DrawPath CurrentDrawPath() { return path; }

}  // namespace plat

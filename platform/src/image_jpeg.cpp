// JPEG reading from memory through libjpeg.
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

#include <csetjmp>
#include <vector>

#include "internal.h"

namespace plat {
namespace {

// pub comes first so that cinfo->err, which points at pub, can be cast back to JpegErrors to reach
// jump.
struct JpegErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Jumps back to the setjmp in DecodeJpegInto, which then returns false. libjpeg's default
// error_exit would end the process instead.
void JpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1); }
void JpegQuiet(j_common_ptr) {}
// libjpeg only warns about damaged or truncated data and pads the picture; we refuse such pictures.
void JpegWarningFails(j_common_ptr cinfo, int level) {
    // libjpeg passes level -1 for warnings and levels of 0 and up for trace messages. Only the
    // warnings fail the decode.
    if (level < 0) JpegFail(cinfo);
}

// A picture of many progressive scans can take very long to decode; ours never have more than a few.
constexpr int kMaxScans = 256;
// libjpeg calls this periodically during decoding, so a picture with too many scans is stopped
// partway rather than decoded to the end.
void JpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) JpegFail(cinfo);
}

// Everything changed after setjmp lives here, outside the jumping frame, so its values are still
// valid after a longjmp. created tells the destructor whether cinfo needs destroying.
struct JpegState {
    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    std::vector<unsigned char> row;
    ~JpegState() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

bool DecodeJpegInto(JpegState& st, const unsigned char* data, std::size_t size, Image& out) {
    // After any failure longjmps back here, the false return leaves cleanup to st's destructor.
    if (setjmp(st.errors.jump)) return false;
    jpeg_create_decompress(&st.cinfo);
    st.created = true;
    st.progress.progress_monitor = JpegProgress;
    st.cinfo.progress = &st.progress;
    jpeg_mem_src(&st.cinfo, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(&st.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    // The header size is checked before jpeg_start_decompress allocates for the whole picture.
    if (!SpriteSizeAllowed(static_cast<int>(st.cinfo.image_width), static_cast<int>(st.cinfo.image_height))) {
        return false;
    }
    st.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&st.cinfo);
    const int width = static_cast<int>(st.cinfo.output_width);
    const int height = static_cast<int>(st.cinfo.output_height);
    // The output size and component count are what the buffers below are sized from, so these are
    // checked rather than the header values.
    if (st.cinfo.output_components != 3 || !SpriteSizeAllowed(width, height)) return false;
    st.row.resize(static_cast<std::size_t>(width) * 3);
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    while (st.cinfo.output_scanline < st.cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row index is taken first.
        const std::size_t y = st.cinfo.output_scanline;
        JSAMPROW rows[1] = {st.row.data()};
        if (jpeg_read_scanlines(&st.cinfo, rows, 1) != 1) return false;
        std::uint16_t* d = out.pixels.data() + y * width;
        const unsigned char* p = st.row.data();
        for (int x = 0; x < width; ++x, p += 3) d[x] = Rgb565(p[0], p[1], p[2]);
    }
    jpeg_finish_decompress(&st.cinfo);
    return true;
}

}  // namespace

bool DecodeJpeg(const void* data, std::size_t size, Image& out) {
    if (!data || size < 4) return false;
    JpegState st;
    st.cinfo.err = jpeg_std_error(&st.errors.pub);
    st.errors.pub.error_exit = JpegFail;
    st.errors.pub.output_message = JpegQuiet;
    st.errors.pub.emit_message = JpegWarningFails;
    return DecodeJpegInto(st, static_cast<const unsigned char*>(data), size, out);
}

}  // namespace plat

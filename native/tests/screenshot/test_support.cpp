/*
 * Decodes JPEG bytes to packed RGB with libjpeg and takes image bytes out of event payloads, so
 * tests can check single pixels. A libjpeg error jumps back into the decoder and becomes a false
 * return, which callers see as an empty picture. A payload without image data throws instead.
 */
#include "test_support.hpp"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace brevanto::screenshot::testing {
namespace {

struct Err {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

// The cast holds because mgr is the first member of Err, so both share one address.
void fail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<Err*>(cinfo->err)->jump, 1); }

bool decode_raw(const std::vector<std::uint8_t>& bytes, int* w, int* h, std::vector<std::uint8_t>* out) {
  jpeg_decompress_struct cinfo;
  Err err;
  cinfo.err = jpeg_std_error(&err.mgr);
  // Must follow jpeg_std_error, which installs a handler that exits the process.
  err.mgr.error_exit = fail;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  *w = static_cast<int>(cinfo.output_width);
  *h = static_cast<int>(cinfo.output_height);
  out->resize(static_cast<std::size_t>(*w) * *h * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out->data() + static_cast<std::size_t>(cinfo.output_scanline) * *w * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

DecodedJpeg decode_jpeg(const std::vector<std::uint8_t>& bytes) {
  DecodedJpeg d;
  if (bytes.empty() || !decode_raw(bytes, &d.width, &d.height, &d.rgb)) return {};
  return d;
}

std::vector<std::uint8_t> payload_bytes(const nlohmann::ordered_json& payload) {
  return payload.at("image_data").get<std::vector<std::uint8_t>>();
}

}  // namespace brevanto::screenshot::testing

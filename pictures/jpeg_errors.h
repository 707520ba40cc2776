// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// libjpeg's error handling for the decoder and the encoder alike. libjpeg
// reports a fatal error through a callback that must not return: it jumps
// back to the setjmp of the step that called into the library, which fails
// from there, outside the library's C frames. Warnings and trace messages
// are dropped.

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first

#include <jpeglib.h>

namespace mosalith {

struct JpegErrorJump {
  jpeg_error_mgr pub;  // first, so libjpeg's pointer is also ours
  std::jmp_buf jump;
};

[[noreturn]] inline void JumpOnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegErrorJump*>(cinfo->err)->jump, 1);
}

inline void DropJpegMessage(j_common_ptr, int) {}
inline void DropJpegOutput(j_common_ptr) {}

// libjpeg's standard error manager in errors, jumping and quiet as above.
inline jpeg_error_mgr* JumpingJpegErrors(JpegErrorJump& errors) {
  jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JumpOnJpegError;
  errors.pub.emit_message = DropJpegMessage;
  errors.pub.output_message = DropJpegOutput;
  return &errors.pub;
}

}  // namespace mosalith

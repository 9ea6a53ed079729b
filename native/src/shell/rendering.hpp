#pragma once

typedef struct _WebKitSettings WebKitSettings;

namespace brevanto::shell {

/** Chooses how web processes paint (see core/rendering_mode.hpp). Call before any thread starts:
 *  it may set an environment variable the web processes inherit. */
void choose_page_painting();

/** WebKit's name for scrolling overflow areas on its scrolling thread. */
inline constexpr const char* kAsyncOverflowScrolling = "AsyncOverflowScrolling";

/** Turns that off for the page (see rendering.cpp). Says whether this WebKit has the feature. */
bool scroll_overflow_on_main_thread(WebKitSettings* settings);

}  // namespace brevanto::shell

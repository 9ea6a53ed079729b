#pragma once

namespace brevanto::shell {

/** Chooses how web processes paint (see core/rendering_mode.hpp). Call before any thread starts:
 *  it may set an environment variable the web processes inherit. */
void choose_page_painting();

}  // namespace brevanto::shell

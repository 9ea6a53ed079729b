#pragma once
#include "core/app_context.hpp"

typedef struct _WebKitWebContext WebKitWebContext;

namespace brevanto::shell {

/** Serves the embedded asset table at brevanto://localhost/ with its policy and content type headers. */
void register_asset_scheme(WebKitWebContext* web_context, const core::AppContext& context);

}  // namespace brevanto::shell

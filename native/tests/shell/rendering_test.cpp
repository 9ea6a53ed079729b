#include <gtest/gtest.h>

#include <webkit2/webkit2.h>

#include "shell/rendering.hpp"

namespace {

// The feature is named by a string: a name this WebKit does not know would silently change nothing.
TEST(PagePainting, NamesAFeatureOfThisWebKitThatIsOnByDefault) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  int seen = 0;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(feature), brevanto::shell::kAsyncOverflowScrolling) != 0) continue;
    ++seen;
    EXPECT_TRUE(webkit_feature_get_default_value(feature)) << "on by default, so turning it off matters";
  }
  EXPECT_EQ(seen, 1);
  webkit_feature_list_unref(features);
}

}  // namespace

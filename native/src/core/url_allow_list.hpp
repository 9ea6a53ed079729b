#pragma once
// The only addresses the page may open in the system browser: the payment provider's checkout
// pages and the service's Google sign-in page.
#include <string>
#include <string_view>

namespace brevanto::core {

struct ExternalUrlAllowList {
  std::string checkout_host = "checkout.stripe.com";
  std::string payment_link_host = "buy.stripe.com";
  /** Origin of the service's API, e.g. "https://api.example.com" (from the build settings). */
  std::string api_origin;
};

inline constexpr const char* kExternalUrlRejected = "Only Brevanto sign-in and Stripe checkout links are allowed";

bool is_allowed_external_url(std::string_view url, const ExternalUrlAllowList& list);

}  // namespace brevanto::core

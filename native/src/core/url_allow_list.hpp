#pragma once
// The only addresses the page may open in the system browser: the payment provider's checkout
// pages, the service's Google sign-in page and, in a build against a service on this machine,
// that service's stand-in checkout page.
#include <string>
#include <string_view>

namespace brevanto::core {

struct ExternalUrlAllowList {
  std::string checkout_host = "checkout.stripe.com";
  std::string payment_link_host = "buy.stripe.com";
  /** Origin of the service's API, e.g. "https://api.example.com" (from the build settings). */
  std::string api_origin;
  /** Admit "/stripe/checkout/<id>/page" on the API origin; honoured only for a loopback origin. */
  bool checkout_stand_in = false;
};

inline constexpr const char* kExternalUrlRejected = "Only Brevanto sign-in and Stripe checkout links are allowed";

bool is_allowed_external_url(std::string_view url, const ExternalUrlAllowList& list);

}  // namespace brevanto::core

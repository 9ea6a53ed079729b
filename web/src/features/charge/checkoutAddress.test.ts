import { describe, expect, it } from "vitest";
import { isAllowedCheckoutUrl } from "./checkoutAddress";

describe("checkout addresses the page will open", () => {
  const local = "http://127.0.0.1:8002";
  const real = "https://api.brevanto.com";
  it.each([
    ["the provider's checkout page", "https://checkout.stripe.com/c/pay/cs_test_1#frag", real, true],
    ["a payment link", "https://buy.stripe.com/abc", real, true],
    ["the provider over plain http", "http://checkout.stripe.com/c/pay", real, false],
    ["a look-alike host", "https://checkout.stripe.com.evil.example/c", real, false],
    ["credentials in the address", "https://user@checkout.stripe.com/c", real, false],
    ["a script address", "javascript:alert(document.cookie)", real, false],
    ["a data address", "data:text/html,<script>1</script>", local, false],
    ["not an address", "checkout", local, false],
    ["the local stand-in page", `${local}/stripe/checkout/cs_abc-_1/page`, local, true],
    ["the stand-in on another port", "http://127.0.0.1:9999/stripe/checkout/cs_abc/page", local, false],
    ["another path of the local service", `${local}/user/info`, local, false],
    ["the stand-in path of a real service", `${real}/stripe/checkout/cs_abc/page`, real, false],
  ])("%s", (_label, url, api, allowed) => {
    expect(isAllowedCheckoutUrl(url, api)).toBe(allowed);
  });
});

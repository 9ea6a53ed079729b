export { ChargePage } from "./ChargePage";
export { PlanPreviewCard, planPreviewAnchor, type PlanPreviewCardProps, type PlanPreviewTone } from "./PlanPreviewCard";
export {
  STRIPE_PENDING_CHECKOUT_KEY,
  PENDING_CHECKOUT_TTL_MS,
  readPendingCheckout,
  savePendingCheckout,
  clearPendingCheckout,
  type PendingCheckout,
} from "./pendingCheckout";
export { isAllowedCheckoutUrl } from "./checkoutAddress";

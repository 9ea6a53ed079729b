export {
  getMemberFeatures,
  getCapacityRows,
  getServiceRows,
  countUnlockedTools,
  getCapacityLabel,
  getTierAmountLabel,
  getTierStatusLabel,
  getTierChips,
  isUnlockedAt,
  type BenefitItem,
  type BenefitTier,
  type BenefitTone,
  type TierStatusLabel,
} from "./benefits";
export { MyEntitlementsPage } from "./MyEntitlementsPage";

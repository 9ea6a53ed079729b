// Kept light: the app's entry imports the code capture from here; the screens are features/share.
export {
  captureReferralCode,
  getStoredReferralCode,
  REFERRAL_CODE_PATTERN,
  REFERRAL_STORAGE_KEY,
  REFERRAL_PARAM,
} from "./referralCode";
export { buildReferralLink, getCommissionRate } from "./referralLink";
export { drawSharePoster, wrapPosterText, layoutPoster, posterBlob, POSTER_FILE_NAME, type PosterTexts } from "./poster";
export {
  toCommissionWallet,
  formatCommissionMoney,
  formatCommissionTime,
  UNEXPECTED_COMMISSION_CURRENCY,
  type CommissionWallet,
  type OverseasCommissions,
  type RewardRecord,
} from "./wallet";

// Kept light: the app's entry imports the code capture from here. The screens are in ./screens.
export {
  captureReferralCode,
  getStoredReferralCode,
  REFERRAL_CODE_PATTERN,
  REFERRAL_STORAGE_KEY,
  REFERRAL_PARAM,
} from "./referralCode";
export { buildReferralLink, getCommissionRate } from "./referralLink";
export { drawSharePoster, wrapPosterText, layoutPoster, POSTER_FILE_NAME } from "./poster";

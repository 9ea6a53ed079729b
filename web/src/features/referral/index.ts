export {
  captureReferralCode,
  getStoredReferralCode,
  REFERRAL_CODE_PATTERN,
  REFERRAL_STORAGE_KEY,
  REFERRAL_PARAM,
} from "./referralCode";

export { CapacityBanner, type CapacityBannerProps } from "./CapacityBanner";

import { ChargePage } from "@/features/charge";

export default function Charge() {
  return <ChargePage />;
}

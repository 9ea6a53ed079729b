import { Navigate } from "@/router/navigation";

// Retired development page: its address now leads home.
export default function RetiredPage() {
  return <Navigate to="/" replace />;
}

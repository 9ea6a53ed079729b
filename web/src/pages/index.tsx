import { Navigate } from "@/router/navigation";

export default function IndexPage() {
  return <Navigate to="/home" replace />;
}

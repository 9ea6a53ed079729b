import { Navigate } from "@/router/navigation";

/** Unknown addresses, including those of the old "/en/..." and "/zh/..." site layout. */
export default function NotFoundRedirect() {
  return <Navigate to="/home" replace />;
}

import { useLocation } from "react-router-dom";
import { keepFromMe } from "@/features/layout";
import { Navigate } from "@/router";

/** The mock interview records live on the mock interview page. */
export default function MockInterviewRecordsRedirect() {
  const { search } = useLocation();
  return <Navigate to={keepFromMe(search, "/mock-interview")} replace />;
}

import { MyEntitlementsPage } from "@/features/membership";

export default MyEntitlementsPage;

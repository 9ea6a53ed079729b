import { AppLayout } from "@/features/layout";

export default AppLayout;

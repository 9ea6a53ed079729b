import { SyncViewerPage } from "@/features/sync";

export default SyncViewerPage;

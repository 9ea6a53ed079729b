import { ClientDownloadPage } from "@/features/downloads";

export default ClientDownloadPage;

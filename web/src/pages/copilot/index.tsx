import { CopilotHubPage } from "@/features/hub";

export default CopilotHubPage;

export { testControlModule } from "./routes.js";

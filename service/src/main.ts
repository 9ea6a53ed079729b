import { createServer } from "node:http";
import { loadConfig } from "./config.js";
import { createApp } from "./app.js";

const config = loadConfig(process.env, process.argv.slice(2));
const app = createApp(config);
const server = createServer(app.handle);
server.on("upgrade", app.upgrade);
server.listen(config.port, config.host, () => {
  console.log(
    `brevanto service listening on http://${config.host}:${config.port}${config.testMode ? " (test mode)" : ""}`,
  );
});

function shutdown() {
  server.close();
  app.close();
  process.exit(0);
}
process.on("SIGINT", shutdown);
process.on("SIGTERM", shutdown);

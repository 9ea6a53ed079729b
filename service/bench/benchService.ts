/**
 * The service for a load run, in a process of its own so its memory is measured alone. Reports its
 * port, and on request its memory after a full collection. Start with --expose-gc.
 */
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { createApp } from "../src/app.js";
import { testConfig } from "../src/config.js";

const app = createApp(testConfig());
const server = createServer(app.handle);
server.keepAliveTimeout = 60_000;
server.listen(0, "127.0.0.1", () => process.send!({ port: (server.address() as AddressInfo).port }));

process.on("message", (message) => {
  if (message !== "measure") return;
  const gc = (globalThis as { gc?: () => void }).gc;
  gc?.();
  gc?.();
  const { rss, heapUsed } = process.memoryUsage();
  process.send!({ rss, heapUsed });
});
process.on("disconnect", () => process.exit(0));

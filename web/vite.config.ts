import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath, URL } from "node:url";
import { openingShellPlugin } from "./scripts/openingShellPlugin";
import { SIDE_EFFECT_FREE } from "./scripts/sideEffectFree";
import { supportQrPlugin } from "./scripts/supportQrPlugin";

// The demo and probe pages of src/dev are part of every build except the production one: the
// development server, the unit tests and the test build (`vite build --mode test`) that the
// browser tests and the benchmark serve.
export default defineConfig(({ mode }) => ({
  plugins: [react(), supportQrPlugin(), openingShellPlugin()],
  define: { __BREVANTO_DEV_PAGES__: JSON.stringify(mode !== "production") },
  // Data files as JSON.parse of one string: far quicker to parse than the same object as code.
  json: { stringify: true },
  resolve: { alias: { "@": fileURLToPath(new URL("./src", import.meta.url)) } },
  server: { port: 5173, strictPort: true },
  build: {
    outDir: mode === "test" ? "dist-test" : "dist",
    assetsDir: "assets",
    sourcemap: false,
    rollupOptions: {
      treeshake: { moduleSideEffects: (id: string, external: boolean) => external || !SIDE_EFFECT_FREE.test(id) },
    },
  },
  test: {
    environment: "jsdom",
    setupFiles: ["./src/test/setup.ts"],
    include: ["src/**/*.test.{ts,tsx}"],
  },
}));

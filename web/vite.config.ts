import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import { fileURLToPath, URL } from "node:url";
import { openingShellPlugin } from "./scripts/openingShellPlugin";
import { supportQrPlugin } from "./scripts/supportQrPlugin";

// Feature folders and the UI kit are reached through index files that re-export everything they
// hold. Their modules run nothing at load that another module relies on without importing it, so
// a module none of whose exports is used can be left out: otherwise one small import from an index
// pulls every sibling (and the libraries they use) into the chunk of whoever imports it, the first
// screen included. A module that is kept keeps its own top-level effects.
const SIDE_EFFECT_FREE = /\/src\/(features|components)\/.*\.tsx?$/;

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

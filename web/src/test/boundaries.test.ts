import { readFileSync, readdirSync, statSync } from "node:fs";
import { dirname, join, relative, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { findBoundaryViolations, type SourceFile } from "./boundaries";

const srcDir = join(dirname(fileURLToPath(import.meta.url)), "..");

function readTree(dir: string): SourceFile[] {
  return readdirSync(dir).flatMap((name) => {
    const full = join(dir, name);
    if (statSync(full).isDirectory()) return readTree(full);
    if (!/\.(tsx?|mjs|jsx?)$/.test(name)) return [];
    return [{ path: relative(srcDir, full).split(sep).join("/"), source: readFileSync(full, "utf8") }];
  });
}

describe("the import rules", () => {
  it.each([
    ["a deep import across features", "features/session/a.ts", 'import { x } from "@/features/answers/types";', "deep-feature-import"],
    ["a relative deep import across features", "features/session/a.ts", 'import x from "../answers/QaMessageCard";', "deep-feature-import"],
    ["a page reaching into a feature", "pages/me/index.tsx", 'import { useAuth } from "@/features/auth/AuthProvider";', "deep-feature-import"],
    ["a lazy deep import", "app/a.tsx", 'const A = lazy(() => import("@/features/answers/QaMessageCard"));', "deep-feature-import"],
    ["invoke from a feature", "features/window/a.ts", 'import { isDesktopShell, invoke } from "@/platform/host";', "invoke-outside-platform"],
    ["production code reaching into dev", "app/startApp.tsx", 'import KitDemo from "@/dev/kit/KitDemo";', "dev-import"],
  ])("flag %s", (_case, path, source, rule) => {
    expect(findBoundaryViolations([{ path, source }])).toEqual([expect.objectContaining({ file: path, rule })]);
  });

  it.each([
    ["the feature's index", "pages/me/index.tsx", 'import { AccountPage } from "@/features/auth";'],
    ["an explicit index", "app/a.ts", 'import { x } from "@/features/auth/index";'],
    ["a deep import inside its own feature", "features/session/assembly/a.ts", 'import { y } from "@/features/session/recordGate";'],
    ["a type named by a mock helper", "app/a.test.tsx", 'await original<typeof import("@/features/auth/googleWeb")>();'],
    ["typed host calls from a feature", "features/window/a.ts", 'import { setWindowAlwaysOnTop } from "@/platform/window";'],
    ["the router's dev-page door", "router/devRoutes.ts", 'const load = () => import("../dev/kit/KitDemo");'],
    ["the inline start script's rule modules", "prerender/placeShell.ts", 'import { readSidebarGroups } from "@/features/layout/sidebarGroups";'],
    ["dev code using features", "dev/answers/A.tsx", 'import { QaMessageCard } from "@/features/answers";'],
  ])("allow %s", (_case, path, source) => {
    expect(findBoundaryViolations([{ path, source }])).toEqual([]);
  });

  it("hold for the whole source tree", () => {
    // This file's own cases quote imports that break the rules.
    const files = readTree(srcDir).filter((file) => file.path !== "test/boundaries.test.ts");
    const features = readdirSync(join(srcDir, "features")).filter((name) =>
      statSync(join(srcDir, "features", name)).isDirectory(),
    );
    expect(features.filter((name) => !files.some((file) => file.path === `features/${name}/index.ts`))).toEqual([]);
    expect(findBoundaryViolations(files)).toEqual([]);
  });
});

import { render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router-dom";
import { beforeAll, describe, expect, it } from "vitest";
import { i18n } from "@/i18n";
import { CapacityBanner } from "./CapacityBanner";

const L1 = { code: "L1" };
const L2 = { code: "L2" };

function show(props: { current: number; limit: number; currentTier?: { code: string }; nextTier?: { code: string } }) {
  render(
    <MemoryRouter>
      <CapacityBanner title="Vocabulary list is full" description="Upgrade for more." {...props} />
    </MemoryRouter>,
  );
  return screen.queryByTestId("capacity-banner");
}

describe("CapacityBanner", () => {
  beforeAll(async () => {
    await i18n.changeLanguage("en");
  });

  it.each([
    ["below the warning line", 63, 80, null],
    ["at the rounded-up warning line", 64, 80, "warning"],
    ["full", 80, 80, "full"],
    ["over the limit", 81, 80, "exceeded"],
    ["a small limit whose warning line is exact", 16, 20, "warning"],
    ["a zero limit", 5, 0, null],
    ["an unknown limit", 5, Number.NaN, null],
  ])("%s (%i of %d)", (_label, current, limit, status) => {
    const banner = show({ current, limit, currentTier: L1, nextTier: L2 });
    if (status === null) expect(banner).toBeNull();
    else expect(banner?.dataset.status).toBe(status);
  });

  it("says what the tier allows and leads to the next tier", () => {
    const banner = show({ current: 20, limit: 20, currentTier: L1, nextTier: L2 });
    expect(banner?.textContent).toContain("L1 allows 20. You have used 20. Upgrade for more.");
    expect(screen.getByRole("link", { name: /Upgrade to L2/ }).getAttribute("href")).toBe("/charge");
  });

  it("leads the top tier to its benefits instead", () => {
    show({ current: 20, limit: 20, currentTier: { code: "L5" } });
    expect(screen.getByRole("link", { name: /View benefits/ }).getAttribute("href")).toBe("/my-entitlements");
  });

  it("shows nothing without a tier", () => {
    expect(show({ current: 20, limit: 20 })).toBeNull();
  });
});

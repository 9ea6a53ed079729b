import { describe, expect, it } from "vitest";
import { JOB_TAXONOMY, LANGUAGE_STEP_CATEGORY_IDS } from "./jobTaxonomy";

const subCategories = JOB_TAXONOMY.flatMap((category) => category.children.map((sub) => ({ category, sub })));
const positions = subCategories.flatMap(({ category, sub }) => sub.children.map((position) => ({ category, sub, position })));

describe("job taxonomy", () => {
  it("holds 13 categories, 26 sub-categories and 251 positions", () => {
    expect([JOB_TAXONOMY.length, subCategories.length, positions.length]).toEqual([13, 26, 251]);
  });

  it("never gives two entries of any level the same id", () => {
    const ids = [
      ...JOB_TAXONOMY.map((category) => category.id),
      ...subCategories.map(({ sub }) => sub.id),
      ...positions.map(({ position }) => position.id),
    ];
    const repeated = ids.filter((id, index) => ids.indexOf(id) !== index);
    expect(repeated).toEqual([]);
  });

  it("numbers each level from the one above it", () => {
    const wrong: string[] = [];
    for (const { category, sub } of subCategories) {
      if (/^\d{6}$/.test(sub.id) && sub.id.slice(0, 3) !== category.id.slice(0, 3)) wrong.push(sub.id);
    }
    for (const { sub, position } of positions) {
      if (/^\d{6}$/.test(sub.id) && !(/^\d{6}$/.test(position.id) && position.id.startsWith(sub.id.slice(0, 4)))) {
        wrong.push(position.id);
      }
    }
    expect(wrong).toEqual([]);
    const applied = subCategories.find(({ sub }) => sub.id === "brevanto-ai-product")?.sub;
    expect(applied?.children.map((position) => position.id)).toEqual([
      "brevanto-ai-fullstack",
      "brevanto-ai-agent",
      "brevanto-fde",
    ]);
  });

  it("has no blank or padded names", () => {
    const names = [...JOB_TAXONOMY, ...subCategories.map(({ sub }) => sub), ...positions.map(({ position }) => position)].map(
      (entry) => entry.name,
    );
    expect(names.filter((name) => name.trim() === "" || name !== name.trim())).toEqual([]);
  });

  it("asks for a language only in the two engineering categories", () => {
    expect(JOB_TAXONOMY.filter((category) => LANGUAGE_STEP_CATEGORY_IDS.includes(category.id)).map((c) => c.name)).toEqual([
      "Software Engineering",
      "Data & AI",
    ]);
  });
});

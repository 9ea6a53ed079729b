import { describe, expect, it } from "vitest";
import { INITIAL_PICKER_STATE, pickerTransition, triggerLabel, type PickerAction, type PickerState } from "./pickerState";

function run(actions: PickerAction[], start: PickerState = { ...INITIAL_PICKER_STATE, open: true }) {
  const values: string[] = [];
  let state = start;
  for (const action of actions) {
    const step = pickerTransition(state, action);
    state = step.state;
    if (step.value !== undefined) values.push(step.value);
  }
  return { state, values };
}

const backend: PickerAction = { type: "choosePosition", categoryId: "100000", subCategoryId: "100100", positionId: "100101" };
const placeholders = { custom: "Type it", fallback: "Select Job Category" };

describe("picker choices", () => {
  it("asks for a language after an engineering position and only then hands over the value", () => {
    const afterPosition = run([backend]);
    expect(afterPosition.values).toEqual([]);
    expect(afterPosition.state).toMatchObject({ languageStep: true, open: true });

    const done = run([backend, { type: "chooseLanguage", languageId: "python" }]);
    expect(done.values).toEqual(["Software Engineering > Backend Engineering > Backend Engineer | Python"]);
    expect(done.state).toMatchObject({ languageStep: false, open: false, custom: false });
  });

  it("hands over a position of another category at once and closes", () => {
    const { state, values } = run([
      { type: "searchPositions", text: "product" },
      { type: "choosePosition", categoryId: "110000", subCategoryId: "110100", positionId: "110101" },
    ]);
    expect(values).toEqual(["Product > Product Management > Product Manager"]);
    expect(state).toMatchObject({ open: false, positionSearch: "", languageStep: false });
  });

  it.each<[string, PickerAction]>([
    ["without a category", { type: "choosePosition", subCategoryId: "110100", positionId: "110101" }],
    ["without a sub-category", { type: "choosePosition", categoryId: "110000", positionId: "110101" }],
    ["outside the taxonomy", { type: "choosePosition", categoryId: "110000", subCategoryId: "110100", positionId: "999999" }],
  ])("ignores a position %s", (_, action) => {
    const start = { ...INITIAL_PICKER_STATE, open: true };
    expect(run([action], start)).toEqual({ state: start, values: [] });
  });

  it("clears everything below a level when a higher one is chosen or left", () => {
    const chosen = run([backend, { type: "chooseLanguage", languageId: "go" }]).state;
    expect(run([{ type: "chooseCategory", categoryId: "110000" }], chosen).state).toMatchObject({
      categoryId: "110000",
      subCategoryId: "",
      positionId: "",
      languageId: "",
    });
    expect(run([{ type: "backToCategories" }], chosen).state).toMatchObject({ categoryId: "", subCategoryId: "", positionId: "" });
    expect(run([{ type: "backToSubCategories" }], chosen).state).toMatchObject({
      categoryId: "100000",
      subCategoryId: "",
      positionId: "",
      languageId: "",
    });
  });

  it("returns from the language step without a value", () => {
    const { state, values } = run([backend, { type: "searchLanguages", text: "py" }, { type: "leaveLanguageStep" }]);
    expect(values).toEqual([]);
    expect(state).toMatchObject({ languageStep: false, languageSearch: "", open: true });
  });

  it("empties the value and closes when a custom role is started", () => {
    const { state, values } = run([backend, { type: "startCustom" }]);
    expect(values).toEqual([""]);
    expect(state).toMatchObject({ custom: true, open: false, languageStep: false, positionSearch: "", languageSearch: "" });
  });
});

describe("trigger label", () => {
  it.each<[string, PickerAction[], string, string | undefined, { text: string; placeholder: boolean }]>([
    ["the fallback before anything", [], "", undefined, { text: "Select Job Category", placeholder: true }],
    ["the given placeholder", [], "", "Position", { text: "Position", placeholder: true }],
    ["the value prop as given", [], "Chef", "Position", { text: "Chef", placeholder: false }],
    [
      "a choice made here over the value prop, before its language",
      [backend],
      "Chef",
      undefined,
      { text: "Software Engineering > Backend Engineering > Backend Engineer", placeholder: false },
    ],
    ["the custom placeholder while custom text is empty", [{ type: "startCustom" }], "", undefined, { text: "Type it", placeholder: true }],
  ])("shows %s", (_, actions, value, given, expected) => {
    expect(triggerLabel(run(actions).state, value, { ...placeholders, given })).toEqual(expected);
  });
});

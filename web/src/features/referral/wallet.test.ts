import { describe, expect, it } from "vitest";
import { formatCommissionMoney, formatCommissionTime, toCommissionWallet, UNEXPECTED_COMMISSION_CURRENCY } from "./wallet";

describe("the wallet reply", () => {
  it("maps amounts and records into the page's view", () => {
    expect(
      toCommissionWallet({
        currency: "usd",
        pending_cents: 735,
        paid_cents: 190,
        records: [{ amount_cents: 735, invitee: "fr***@example.com", created_at: 1700000000 }, {}],
      }),
    ).toEqual({
      reward_balance: 735,
      used_reward: 190,
      reward_records: [
        { amount: 735, invitee: "fr***@example.com", reward_time: 1700000000 },
        { amount: undefined, invitee: "", reward_time: undefined },
      ],
      reward_usage_records: [],
    });
  });

  it.each([[{ currency: "eur", pending_cents: 1 }], [{}], [null]])("refuses %j", (reply) => {
    expect(() => toCommissionWallet(reply)).toThrow(UNEXPECTED_COMMISSION_CURRENCY);
  });
});

describe("wallet figures", () => {
  it.each([
    [735, "$7.35"],
    [5, "$0.05"],
    [123456, "$1234.56"],
    [undefined, "$0.00"],
    [Number.NaN, "$0.00"],
  ])("%s cents read %s", (cents, text) => {
    expect(formatCommissionMoney(cents)).toBe(text);
  });

  it("reads seconds, milliseconds and date texts as the same moment", () => {
    const seconds = formatCommissionTime(1700000000, "en-US");
    expect(seconds).toMatch(/2023/);
    expect(formatCommissionTime(1700000000000, "en-US")).toBe(seconds);
    expect(formatCommissionTime("2023-11-14T22:13:20Z", "en-US")).toBe(seconds);
  });

  it.each([
    [undefined, "-"],
    ["", "-"],
    ["yesterday", "yesterday"],
  ])("shows %j as %j", (value, text) => {
    expect(formatCommissionTime(value)).toBe(text);
  });
});

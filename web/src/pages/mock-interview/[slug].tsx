// Shows the not-available notice until this screen is part of the app.
export { NotAvailableYet as default } from "@/features/layout";
